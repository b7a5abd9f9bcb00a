/*
 * Keeps the program's interface texts in English and Danish and hands them out as QStrings that
 * point into static tables instead of copying them. Text looks a row up in kRows by its position,
 * which is the value of a Catalogue::Row; Format fills that row's %s and %d placeholders from a
 * list of strings; DialogWord does the same lookup in the smaller kDialogWords table. Every
 * language number other than kDanish reads English. The remaining functions return fixed English
 * name lists, each built on its first call and then shared by reference.
 */
#include "text/MessageCatalogue.h"

#include <iterator>
#include <string_view>

namespace Catalogue {
namespace {

// One row in both languages. Both views point at string literals, which live as long as the
// program, and that is what lets fromStatic wrap them without a copy.
struct TextPair
{
    // Returned for every language number except kDanish, so it is the fallback for unknown ones.
    std::u16string_view english;
    // Returned only when iLNG equals kDanish. Its placeholders must come in the same order as the
    // English text's, since Format takes one argument list for both; rows 8, 137 and 189, the ones
    // with two, keep that order.
    std::u16string_view danish;
};

// The main table. "\r" is the line break of message-box texts; leading and trailing
// spaces line labels up in a fixed-pitch font and belong to the texts. Rows 7 and 42
// are kept empty so that the numbering callers rely on stays as it is.
// clang-format off
constexpr TextPair kRows[] = {
    /*   0 */ {u"Confirm",
               u"Bekræft"},
    /*   1 */ {u"Close",
               u"Luk"},
    /*   2 */ {u"Please wait...",
               u"Vent venligst..."},
    /*   3 */ {u"Searching for instruments, please wait...",
               u"Søger efter instrumenter, vent venligst..."},
    /*   4 */ {u"No instrument found.\r\rPlease check the connection.",
               u"Intet instrument fundet.\r\rKontroller venligst forbindelsen."},
    /*   5 */ {u"No instrument found on COM%d.\r\rPlease check the connection.",
               u"Intet instrument fundet på COM%d.\r\rKontroller venligst forbindelsen."},
    /*   6 */ {u"The instrument on COM%d does not support logging.\r\rPlease update the software in the instrument.",
               u"Instrumentet på COM%d understøtter ikke logning.\r\rOpdater venligst softwaren i instrumentet."},
    /*   7 */ {u"", u""}, // not used
    /*   8 */ {u"A %s was detected on COM%d.",
               u"%s blev fundet på COM%d."},
    /*   9 */ {u"Local instruments",
               u"Lokale instrumenter"},
    /*  10 */ {u"Network Instruments",
               u"Netværksinstrumenter"},
    /*  11 */ {u"New instrument",
               u"Nyt instrument"},
    /*  12 */ {u"A new instrument was selected.",
               u"Et nyt instrument blev valgt."},
    /*  13 */ {u"Available instruments.",
               u"Tilgængelige instrumenter."},
    /*  14 */ {u"Select instrument.",
               u"Vælg instrument."},
    /*  15 */ {u"Find instrument",
               u"Find instrument"},
    /*  16 */ {u"Test connection",
               u"Test forbindelse"},
    /*  17 */ {u"Add network instrument...",
               u"Tilføj netværksinstrument..."},
    /*  18 */ {u"Edit network instrument...",
               u"Rediger netværksinstrument..."},
    /*  19 */ {u"Remove network instrument",
               u"Fjern netværksinstrument"},
    /*  20 */ {u"Could not connect to %s.\r\rPlease check the connection settings.",
               u"Kunne ikke forbinde til %s.\r\rKontroller venligst forbindelsesindstillingerne."},
    /*  21 */ {u"The instrument is not responding to login requests.\r\rPlease check the connection settings and try again.",
               u"Instrumentet svarer ikke på login-forespørgsler.\r\rKontroller venligst forbindelsesindstillingerne og prøv igen."},
    /*  22 */ {u"Incorrect username or password.\r\rPlease check the connection settings and try again.",
               u"Forkert brugernavn eller adgangskode.\r\rKontroller venligst forbindelsesindstillingerne og prøv igen."},
    /*  23 */ {u"Test succeded!\r\rDetected a instrument with serial number: %d.",
               u"Testen lykkedes!\r\rDer blev fundet et instrument med serienummer: %d."},
    /*  24 */ {u"Connecting...",
               u"Forbinder..."},
    /*  25 */ {u"Logging.",
               u"Logger."},
    /*  26 */ {u"Disconnected.",
               u"Afbrudt."},
    /*  27 */ {u"Ready for logging.",
               u"Klar til logning."},
    /*  28 */ {u"Logging started.",
               u"Logning started."},
    /*  29 */ {u"Instrument Type.:",
               u"Instrumenttype.:"},
    /*  30 */ {u"Instrument Name.:",
               u"Instrumentnavn.:"},
    /*  31 */ {u"Host Name.:",
               u"Værtsnavn.:"},
    /*  32 */ {u"Serial Number.:",
               u"Serienummer.:"},
    /*  33 */ {u"Port.:",
               u"Port.:"},
    /*  34 */ {u"Status.:",
               u"Status.:"},
    /*  35 */ {u"Unknown",
               u"Ukendt"},
    /*  36 */ {u" Instrument Type.:",
               u"Instrument Type.:"},
    /*  37 */ {u"     Hardware ID.:",
               u"     Hardware-ID.:"},
    /*  38 */ {u"   Serial Number.:",
               u"     Serienummer.:"},
    /*  39 */ {u"Software Package.:",
               u"   Softwarepakke.:"},
    /*  40 */ {u"    FPGA Version.:",
               u"    FPGA-version.:"},
    /*  41 */ {u"     MCU Version.:",
               u"     MCU-version.:"},
    /*  42 */ {u"", u""}, // not used
    /*  43 */ {u"Instrument Information",
               u"Instrumentinformation"},
    /*  44 */ {u"Instrument Data",
               u"Instrumentdata"},
    /*  45 */ {u"Session List",
               u"Sessionsliste"},
    /*  46 */ {u"Session Information",
               u"Sessionsinformation"},
    /*  47 */ {u"Loudness Configuration",
               u"Loudness-konfiguration"},
    /*  48 */ {u"Session Statistics",
               u"Sessionsstatistik"},
    /*  49 */ {u"Peak Mode.:",
               u"Peak-tilstand.:"},
    /*  50 */ {u"Capture Mode.:",
               u"Opsamlingstilstand.:"},
    /*  51 */ {u"Scale Mode.:",
               u"Skalatilstand.:"},
    /*  52 */ {u"Reference.:",
               u"Reference.:"},
    /*  53 */ {u"Shortterm Window.:",
               u"Shortterm-vindue.:"},
    /*  54 */ {u"Gate Level.:",
               u"Gate-niveau.:"},
    /*  55 */ {u"Gate Mode.:",
               u"Gate-tilstand.:"},
    /*  56 */ {u"Reference Level.:",
               u"Referenceniveau.:"},
    /*  57 */ {u"Peak Level.:",
               u"Peak-niveau.:"},
    /*  58 */ {u"Filter.:",
               u"Filter.:"},
    /*  59 */ {u"#",
               u"#"},
    /*  60 */ {u"Timecode",
               u"Tidskode"},
    /*  61 */ {u"Peak Channel",
               u"Peak-kanal"},
    /*  62 */ {u"Peak Level",
               u"Peak-niveau"},
    /*  63 */ {u"Shortterm Max.",
               u"Shortterm maks."},
    /*  64 */ {u"Shortterm Min.",
               u"Shortterm min."},
    /*  65 */ {u"Shortterm",
               u"Shortterm"},
    /*  66 */ {u"Integrating",
               u"Integreret"},
    /*  67 */ {u"Peak Level Max.:",
               u"Peak-niveau maks.:"},
    /*  68 */ {u"Peak Level Min.:",
               u"Peak-niveau min.:"},
    /*  69 */ {u"Integrating Max.:",
               u"Integreret maks.:"},
    /*  70 */ {u"Integrating Min.:",
               u"Integreret min.:"},
    /*  71 */ {u"Level.:",
               u"Niveau.:"},
    /*  72 */ {u"Time Code.:",
               u"Tidskode.:"},
    /*  73 */ {u"Shortterm Max.:",
               u"Shortterm maks.:"},
    /*  74 */ {u"Shortterm Min.:",
               u"Shortterm min.:"},
    /*  75 */ {u"Shortterm.:",
               u"Shortterm.:"},
    /*  76 */ {u"Integrating.:",
               u"Integreret.:"},
    /*  77 */ {u"Peak Channel.:",
               u"Peak-kanal.:"},
    /*  78 */ {u"Peak Count.:",
               u"Antal peaks.:"},
    /*  79 */ {u"File",
               u"Filer"},
    /*  80 */ {u"Manage Instruments...",
               u"Administrer Instrumenter..."},
    /*  81 */ {u"Manage Databases...",
               u"Administrer Databaser..."},
    /*  82 */ {u"Exit",
               u"Afslut"},
    /*  83 */ {u"Tools",
               u"Funktioner"},
    /*  84 */ {u"Options...",
               u"Valgmuligheder..."},
    /*  85 */ {u"Help",
               u"Hjælp"},
    /*  86 */ {u"About...",
               u"Om..."},
    /*  87 */ {u"Refresh",
               u"Opdater"},
    /*  88 */ {u"Delete Session",
               u"Slet session"},
    /*  89 */ {u"Filter Sessions...",
               u"Filtrer sessioner..."},
    /*  90 */ {u"Edit Session Information...",
               u"Rediger sessionsinformation..."},
    /*  91 */ {u"Export to PDF...",
               u"Eksporter til PDF..."},
    /*  92 */ {u"Export to PDF, full page...",
               u"Eksporter til PDF, hel side..."},
    /*  93 */ {u"Export to ODS...",
               u"Eksporter til ODS..."},
    /*  94 */ {u"Export to CSV...",
               u"Eksporter til CSV..."},
    /*  95 */ {u"Copy chart to clipboard.",
               u"Kopier graf til udklipsholderen."},
    /*  96 */ {u"Connect",
               u"Tilslut"},
    /*  97 */ {u"Disconnect",
               u"Afbryd"},
    /*  98 */ {u"Start Logging",
               u"Start Logning"},
    /*  99 */ {u"Resume Logging",
               u"Fortsæt Logning"},
    /* 100 */ {u"Pause Logging",
               u"Pause Logning"},
    /* 101 */ {u"Stop Logging",
               u"Stop Logning"},
    /* 102 */ {u"Refresh Sessions",
               u"Opdater sessioner"},
    /* 103 */ {u"Filter Sessions",
               u"Filtrer sessioner"},
    /* 104 */ {u"Filter Data",
               u"Filtrer data"},
    /* 105 */ {u"Chart",
               u"Graf"},
    /* 106 */ {u"Export",
               u"Eksporter"},
    /* 107 */ {u"Logging",
               u"Logning"},
    /* 108 */ {u"Database",
               u"Database"},
    /* 109 */ {u"Close Tab",
               u"Luk fane"},
    /* 110 */ {u"Before you can start logging you must select or create a new database.\r\rThe \"Manage Databases\" window will now be opened.",
               u"Før du kan starte med at logge skal du vælge eller oprette en ny database.\r\rVinduet \"Administrer Databaser\" vil nu blive åbnet."},
    /* 111 */ {u"Before you can start logging you must select a instrument.\r\rThe \"Manage Instruments\" window will now be opened.",
               u"Før du kan starte med at logge skal du vælge et instrument.\r\rVinduet \"Administrer Instrumenter\" vil nu blive åbnet."},
    /* 112 */ {u"A logging session is in progress.\r\rAre you sure you wish to quit?",
               u"En lognings session er igang.\r\rEr du sikker på at du vil afslutte?"},
    /* 113 */ {u"Could not bind message socket.\r\rPlease contact Kestrane if the problem persists.",
               u"Could not bind message socket.\r\rKontakt venligst Kestrane hvis problemet fortsætter."},
    /* 114 */ {u"Are you sure you wish to delete the session \"%s\"?",
               u"Er du sikker på at du vil slette sessionen \"%s\"?"},
    /* 115 */ {u"Session Name.:",
               u"Sessionsnavn.:"},
    /* 116 */ {u"  Session ID.:",
               u"  Sessions-ID.:"},
    /* 117 */ {u"    TC Start.:",
               u"     TC Start.:"},
    /* 118 */ {u"      TC End.:",
               u"      TC Stop.:"},
    /* 119 */ {u"TC Start.:",
               u"TC Start.:"},
    /* 120 */ {u"TC End.:",
               u"TC Stop.:"},
    /* 121 */ {u" dBFS",
               u" dBFS"},
    /* 122 */ {u"dBFS",
               u"dBFS"},
    /* 123 */ {u"No data matching your search criteria was found.\r\rPlease refine your search parameters and try again.",
               u"Der blev ikke fundet data, som matcher dine søgekriterier.\r\rJuster venligst dine søgeparametre og prøv igen."},
    /* 124 */ {u"Please select a filename.",
               u"Vælg venligst et filnavn."},
    /* 125 */ {u"PDF-Files (*.PDF)|*.PDF|All Files (*.*)|*.*",
               u"PDF-filer (*.PDF)|*.PDF|Alle filer (*.*)|*.*"},
    /* 126 */ {u"CSV-Files (*.CSV)|*.CSV|All Files (*.*)|*.*",
               u"CSV-filer (*.CSV)|*.CSV|Alle filer (*.*)|*.*"},
    /* 127 */ {u"Creating PDF-file, please wait...",
               u"Opretter PDF-fil, vent venligst..."},
    /* 128 */ {u"Creating CSV-file, please wait...",
               u"Opretter CSV-fil, vent venligst..."},
    /* 129 */ {u"Loading data, please wait...",
               u"Indlæser data, vent venligst..."},
    /* 130 */ {u"The selected session does not contain any valid data.",
               u"Den valgte session indeholder ingen gyldige data."},
    /* 131 */ {u"Unnamed session.",
               u"Unavngivet session."},
    /* 132 */ {u"Unnamed session",
               u"Unavngivet session"},
    /* 133 */ {u"Connected to instrument.",
               u"Forbundet til instrumentet."},
    /* 134 */ {u"Could not open COM%d.\r\rPlease check that the port is installed correctly and that it is not in use by another program.",
               u"Kunne ikke åbne COM%d.\r\rKontroller venligst at porten er installeret korrekt, og at den ikke bruges af et andet program."},
    /* 135 */ {u"The session information has been changed.\r\rWould you like to update the session information stored in the database?",
               u"Sessionsinformationen er blevet ændret.\r\rVil du opdatere sessionsinformationen, der er gemt i databasen?"},
    /* 136 */ {u"Please exit the \"Setup Menu\" and \"Quick Start Guide\" on the instrument before starting a new logging session.",
               u"Forlad venligst \"Setup Menu\" og \"Quick Start Guide\" på instrumentet, før du starter en ny logningssession."},
    /* 137 */ {u"Exception raised with message \"%s\".\r\rPlease contact %s if the problem persists.",
               u"Exception raised with message \"%s\".\r\rKontakt venligst %s problemet fortsætter."},
    /* 138 */ {u"The new database \"%s\" was created succesfully.",
               u"Den nye database \"%s\" blev oprettet."},
    /* 139 */ {u"Could not create the database \"%s\".",
               u"Kunne ikke oprette databasen \"%s\"."},
    /* 140 */ {u"Could not open the database file \"%s\".\rPlease verify that it is a valid database.",
               u"Kunne ikke åbne databasefilen \"%s\".\rKontroller venligst at det er en gyldig database."},
    /* 141 */ {u"Are you sure you wish to remove the database \"%s\" from the list?",
               u"Er du sikker på at du vil fjerne databasen \"%s\" fra listen?"},
    /* 142 */ {u"Would you also like to delete the database \"%s\" from disk?",
               u"Vil du også slette databasen \"%s\" fra disken?"},
    /* 143 */ {u"The process of deleting the database \"%s\" from disk is irreversible!\r\rAre you sure you wish do proceed?",
               u"Sletning af databasen \"%s\" fra disken kan ikke fortrydes!\r\rEr du sikker på at du vil fortsætte?"},
    /* 144 */ {u"The database \"%s\" could not be deleted from disk.",
               u"Databasen \"%s\" kunne ikke slettes fra disken."},
    /* 145 */ {u"The selected database file does not exist.\r\rPlease select another one.",
               u"Den valgte databasefil findes ikke.\r\rVælg venligst en anden."},
    /* 146 */ {u"A new database was selected.",
               u"En ny database blev valgt."},
    /* 147 */ {u"The selected database does not appear to contain any valid data.\r\rPlease select another one.",
               u"Den valgte database ser ikke ud til at indeholde gyldige data.\r\rVælg venligst en anden."},
    /* 148 */ {u"Local databases",
               u"Lokale databaser"},
    /* 149 */ {u"Manage Databases.",
               u"Administrer Databaser."},
    /* 150 */ {u"Available Databases.",
               u"Tilgængelige databaser."},
    /* 151 */ {u"Would you like to use the new database \"%s\" for logging?",
               u"Vil du bruge den nye database \"%s\" til logning?"},
    /* 152 */ {u"Create new local database...",
               u"Opret ny lokal database..."},
    /* 153 */ {u"Connect to local database...",
               u"Forbind til lokal database..."},
    /* 154 */ {u"Connect to database server...",
               u"Forbind til databaseserver..."},
    /* 155 */ {u"Remove database",
               u"Fjern database"},
    /* 156 */ {u"Start new session...",
               u"Start ny session..."},
    /* 157 */ {u"Show Title.:",
               u"Programtitel.:"},
    /* 158 */ {u"Show Number.:",
               u"Programnummer.:"},
    /* 159 */ {u"Analysis Date.:",
               u"Analysedato.:"},
    /* 160 */ {u"Operator Name.:",
               u"Operatørnavn.:"},
    /* 161 */ {u"Format.:",
               u"Format.:"},
    /* 162 */ {u"Notes.:",
               u"Noter.:"},
    /* 163 */ {u"The character %s can not be used and has been removed.",
               u"Symbolet %s kan ikke anvendes og er blevet fjernet."},
    /* 164 */ {u"Filter Data.",
               u"Filtrer data."},
    /* 165 */ {u"Timecode Interval.",
               u"Tidskodeinterval."},
    /* 166 */ {u"Start",
               u"Start"},
    /* 167 */ {u"End",
               u"End"},
    /* 168 */ {u"Loudness High.",
               u"Loudness høj."},
    /* 169 */ {u"Loudness Low.",
               u"Loudness lav."},
    /* 170 */ {u"Above",
               u"Over"},
    /* 171 */ {u"Below",
               u"Under"},
    /* 172 */ {u"Please enter a valid peak level.",
               u"Indtast venligst et gyldigt peak-niveau."},
    /* 173 */ {u"Please enter a valid Loudness High level.",
               u"Indtast venligst et gyldigt niveau for Loudness høj."},
    /* 174 */ {u"Please enter a valid Loudness Low level.",
               u"Indtast venligst et gyldigt niveau for Loudness lav."},
    /* 175 */ {u"Please enter a valid Integrating level.",
               u"Indtast venligst et gyldigt integreret niveau."},
    /* 176 */ {u"Chart",
               u"Graf"},
    /* 177 */ {u"  Export to PDF ",
               u"  Eksporter til PDF "},
    /* 178 */ {u"Edit Session Information.",
               u"Rediger sessionsinformation."},
    /* 179 */ {u"Filter Sessions.",
               u"Filtrer sessioner."},
    /* 180 */ {u"Session Information.",
               u"Sessionsinformation."},
    /* 181 */ {u"Start Date.",
               u"Startdato."},
    /* 182 */ {u"End Date.",
               u"Slutdato."},
    /* 183 */ {u"Time.",
               u"Tid."},
    /* 184 */ {u"Date.",
               u"Dato."},
    /* 185 */ {u"Please enter a valid start time.",
               u"Indtast venligst et gyldigt starttidspunkt."},
    /* 186 */ {u"Please enter a valid end time.",
               u"Indtast venligst et gyldigt sluttidspunkt."},
    /* 187 */ {u"Level Report created with %s",
               u"Level Report oprettet med %s"},
    /* 188 */ {u"Can not write the file %s, please verify that the file is not writeprotected or opened by another process.",
               u"Kan ikke skrive til filen %s, undersøg om den er skrivebeskyttet eller åbnet af et andet program."},
    /* 189 */ {u"Page %d of %d.",
               u"Side %d af %d."},
    /* 190 */ {u"Start time.",
               u"Starttid."},
    /* 191 */ {u"Stop time.",
               u"Stoptid."},
    /* 192 */ {u"Enabled.",
               u"Aktiveret."},
    /* 193 */ {u"Autostart enabled, waiting for timecode: %s.",
               u"Autostart aktiveret, venter på tidskode: %s."},
    /* 194 */ {u"Logging paused at timecode: %s.",
               u"Logning standsede ved tidskode: %s."},
    /* 195 */ {u"Logging paused at timecode: %s, waiting for timecode to start.",
               u"Logning standsede ved tidskode: %s, venter på at tidskoden starter."},
    /* 196 */ {u"Autostop enabled, waiting for timecode: %s.",
               u"Autostop aktiveret, venter på tidskode: %s."},
    /* 197 */ {u"Timecode Controlled.",
               u"Tidskodestyret."},
    /* 198 */ {u"Timecode Control...",
               u"Tidskodestyring..."},
};
// clang-format on
static_assert(std::size(kRows) == kRowCount);

// Words for message-box buttons and titles, plus the interface language's own name in that
// language, kept apart from kRows and indexed by the value of a DialogWordId instead of a row
// number.
constexpr TextPair kDialogWords[] = {
    {u"English", u"Dansk"}, {u"OK", u"OK"},         {u"Cancel", u"Annuller"},         {u"Yes", u"Ja"},
    {u"No", u"Nej"},        {u"Reset", u"Nulstil"}, {u"Information", u"Information"}, {u"Warning", u"Advarsel"},
    {u"Error", u"Fejl"},
};
// Checks only the count, nine entries with Error last; the entries' order must still follow
// DialogWordId's by hand, or DialogWord would return the wrong word without any error.
static_assert(std::size(kDialogWords) == static_cast<int>(DialogWordId::Error) + 1);

// The texts live for the whole program, so the returned strings share them instead
// of copying.
QString fromStatic(std::u16string_view text)
{
    // fromRawData stores the pointer and length, so the view needs no terminating zero; char16_t
    // and QChar each hold one UTF-16 unit. Writing to a QString built this way makes Qt copy the
    // text first, so callers may change what they receive while the table stays as it is.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

// Chooses one language of a pair; every table lookup in this file goes through here, so the
// language rule lives in one place.
std::u16string_view member(const TextPair &pair, int iLNG)
{
    // An exact match with kDanish picks Danish; anything else, including a negative or unknown
    // number, picks English rather than failing.
    return iLNG == kDanish ? pair.danish : pair.english;
}

} // namespace

// Returns the row's text in one language; the row is a Catalogue::Row value passed as a plain int,
// and Format builds on this lookup.
QString Text(int row, int iLNG)
{
    // A row below 0 or at or above kRowCount, which the static_assert ties to the table's 199
    // entries, so -1 or 199, yields a null QString instead of reading outside kRows. Rows 7 and 42
    // pass and give empty texts.
    if (row < 0 || row >= kRowCount)
        return {};
    // The row number is the table position itself: Catalogue::Close, which is 1, gives "Close", or
    // "Luk" for Danish.
    return fromStatic(member(kRows[row], iLNG));
}

// Fills the row's placeholders left to right from args; both %s and %d take a string, so numbers
// must already be text. For example, row 189 with {"2", "5"} gives "Page 2 of 5.", and row 137
// with a message and a name puts them in that order.
QString Format(int row, int iLNG, const QStringList &args)
{
    // For a row outside the table this is empty, and so is the result, whatever args holds.
    const QString text = Text(row, iLNG);
    QString result;
    // Only a starting capacity: arguments longer than their two-character placeholders make the
    // result grow past it.
    result.reserve(text.size());
    // Index of the next unused argument; arguments are matched by order of appearance, not by any
    // number in the placeholder.
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A % counts only when s or d follows it; a % at the very end, or before any other
        // character as in "%x", is copied as it stands.
        const bool placeholder = text.at(i) == u'%' && i + 1 < text.size()
                                 && (text.at(i + 1) == u's' || text.at(i + 1) == u'd');
        // When the arguments run out, later placeholders stay in the text literally, so row 137
        // with one argument still shows its second %s; arguments beyond the last placeholder are
        // ignored.
        if (placeholder && next < args.size()) {
            // The argument is appended whole and never scanned, so an argument that itself
            // contains %s is not replaced again.
            result += args.at(next++);
            // Steps onto the placeholder's letter so that the loop's own ++i moves past it and the
            // letter is not copied.
            ++i;
        } else {
            // There is no escape for a percent sign: in "%%s" the first % is copied here and the
            // second starts a placeholder that takes an argument.
            result += text.at(i);
        }
    }
    return result;
}

// Looks a word up in kDialogWords the way Text looks a row up in kRows, with the same language
// rule through member.
QString DialogWord(DialogWordId word, int iLNG)
{
    const int index = static_cast<int>(word);
    // A DialogWordId outside the table, such as one made with static_cast from a bad number,
    // yields a null QString rather than reading past the nine entries.
    if (index < 0 || index >= static_cast<int>(std::size(kDialogWords)))
        return {};
    // Same no-copy wrapping as Text: the word points into kDialogWords.
    return fromStatic(member(kDialogWords[index], iLNG));
}

// Built on the first call and kept until the program ends; C++ runs that first initialisation once
// even if several threads call at the same time.
const QStringList &IllegalCharacters()
{
    // One entry, the same in both languages, which is why this function takes no iLNG.
    static const QStringList characters{QStringLiteral("\"")};
    return characters;
}

// Like the other name lists below, English only and not part of kRows, so these names do not
// change with the interface language.
const QStringList &PeakModeNames()
{
    // Three entries; "Unknown" is last, at index 2.
    static const QStringList names{QStringLiteral("Digital"), QStringLiteral("True Peak"), QStringLiteral("Unknown")};
    return names;
}

// Built once on its first call, like every list here; returning a reference means repeated calls
// build no new QStringList.
const QStringList &CaptureModeNames()
{
    // Four entries, with "Unknown" last at index 3.
    static const QStringList names{QStringLiteral("Auto Start"), QStringLiteral("Auto Resume"),
                                   QStringLiteral("Manual Start"), QStringLiteral("Unknown")};
    return names;
}

// The three scale names first, then "Unknown" at index 3; the order of the braced list is the
// index order callers see.
const QStringList &ScaleModeNames()
{
    static const QStringList names{QStringLiteral("LU"), QStringLiteral("LUFS"), QStringLiteral("LKFS"),
                                   QStringLiteral("Unknown")};
    return names;
}

// Two frequencies, then "Unknown" at index 2.
const QStringList &ReferenceNames()
{
    static const QStringList names{QStringLiteral("400 Hz"), QStringLiteral("1000 Hz"), QStringLiteral("Unknown")};
    return names;
}

// Four entries: three filter names, then "Unknown" at index 3; the names are the same texts
// whatever iLNG a caller uses elsewhere.
const QStringList &FilterNames()
{
    static const QStringList names{QStringLiteral("OFF"), QStringLiteral("K-Filter"), QStringLiteral("LEQM"),
                                   QStringLiteral("Unknown")};
    return names;
}

// Two gate modes and "Unknown", at indices 0, 1 and 2.
const QStringList &GateModeNames()
{
    static const QStringList names{QStringLiteral("Absolute"), QStringLiteral("Floating"), QStringLiteral("Unknown")};
    return names;
}

// Five entries: four window lengths in seconds, then "Unknown" at index 4, the same shape as the
// other lists.
const QStringList &SlidingWindowNames()
{
    static const QStringList names{QStringLiteral("0 Seconds"), QStringLiteral("3 Seconds"),
                                   QStringLiteral("10 Seconds"), QStringLiteral("30 Seconds"),
                                   QStringLiteral("Unknown")};
    return names;
}

} // namespace Catalogue
