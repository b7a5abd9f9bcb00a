<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="da_DK">
<context>
    <name>ConnectionFailureText</name>
    <message>
        <source>The instrument refused the connection.</source>
        <translation>Instrumentet afviste forbindelsen.</translation>
    </message>
    <message>
        <source>The host name could not be found.</source>
        <translation>Værtsnavnet blev ikke fundet.</translation>
    </message>
    <message>
        <source>The instrument did not answer in time.</source>
        <translation>Instrumentet svarede ikke i tide.</translation>
    </message>
    <message>
        <source>The network could not be reached.</source>
        <translation>Netværket kunne ikke nås.</translation>
    </message>
    <message>
        <source>The instrument closed the connection.</source>
        <translation>Instrumentet lukkede forbindelsen.</translation>
    </message>
    <message>
        <source>The computer did not allow the connection.</source>
        <translation>Computeren tillod ikke forbindelsen.</translation>
    </message>
    <message>
        <source>The port number must lie between 1 and 65535.</source>
        <translation>Portnummeret skal ligge mellem 1 og 65535.</translation>
    </message>
</context>
<context>
    <name>ExportProgressWindow</name>
    <message>
        <source>Stopping; no file will be written...</source>
        <translation>Stopper; ingen fil bliver skrevet...</translation>
    </message>
</context>
<context>
    <name>GapStatisticsRows</name>
    <message>
        <source>Gaps.:</source>
        <translation>Udfald.:</translation>
    </message>
    <message>
        <source>Missing.:</source>
        <translation>Mangler.:</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>LiveVerdictPanel</name>
    <message>
        <source>integrated %1</source>
        <translation>integreret %1</translation>
    </message>
    <message>
        <source>true peak %1</source>
        <translation>sand peak %1</translation>
    </message>
    <message>
        <source>shortterm %1</source>
        <translation>shortterm %1</translation>
    </message>
    <message>
        <source>a gap of %1 s</source>
        <translation>udfald på %1 s</translation>
    </message>
    <message>
        <source>%1: %2 so far</source>
        <translation>%1: %2 indtil nu</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: %2 so far, %3</source>
        <translation>%1: %2 indtil nu, %3</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Log &amp;file:</source>
        <translation>Log&amp;fil:</translation>
    </message>
    <message>
        <source>&amp;Open Folder</source>
        <translation>&amp;Åbn mappe</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Luk</translation>
    </message>
</context>
<context>
    <name>LoudnessProfileEditor</name>
    <message>
        <source>Loudness Profile.</source>
        <translation>Loudnessprofil.</translation>
    </message>
    <message>
        <source>Id.:</source>
        <translation>Id.:</translation>
    </message>
    <message>
        <source>Name.:</source>
        <translation>Navn.:</translation>
    </message>
    <message>
        <source>Version/Year.:</source>
        <translation>Version/år.:</translation>
    </message>
    <message>
        <source>Target (LUFS).:</source>
        <translation>Mål (LUFS).:</translation>
    </message>
    <message>
        <source>Deviation Below (LU).:</source>
        <translation>Afvigelse under (LU).:</translation>
    </message>
    <message>
        <source>Deviation Above (LU).:</source>
        <translation>Afvigelse over (LU).:</translation>
    </message>
    <message>
        <source>Max. True Peak (dBTP).:</source>
        <translation>Maks. sand peak (dBTP).:</translation>
    </message>
    <message>
        <source>Max. Shortterm (LUFS).:</source>
        <translation>Maks. shortterm (LUFS).:</translation>
    </message>
    <message>
        <source>Max. Gap (seconds).:</source>
        <translation>Maks. udfald (sekunder).:</translation>
    </message>
    <message>
        <source>Advisory: reported, does not fail the session</source>
        <translation>Anbefaling: rapporteres, afviser ikke sessionen</translation>
    </message>
    <message>
        <source>Source.:</source>
        <translation>Kilde.:</translation>
    </message>
    <message>
        <source>Please enter an id of lower-case letters and digits, words joined by hyphens (for example &quot;station-news&quot;).</source>
        <translation>Indtast et id af små bogstaver og cifre, med bindestreg mellem ordene (for eksempel &quot;station-news&quot;).</translation>
    </message>
    <message>
        <source>Another profile already has this id. Please enter another.</source>
        <translation>En anden profil har allerede dette id. Indtast et andet.</translation>
    </message>
    <message>
        <source>Please enter a name for the profile.</source>
        <translation>Indtast et navn til profilen.</translation>
    </message>
    <message>
        <source>Please enter a target loudness between -70.0 and 0.0 LUFS.</source>
        <translation>Indtast en målloudness mellem -70.0 og 0.0 LUFS.</translation>
    </message>
    <message>
        <source>Please enter a permitted deviation below the target between 0.0 and 20.0 LU.</source>
        <translation>Indtast en tilladt afvigelse under målet mellem 0.0 og 20.0 LU.</translation>
    </message>
    <message>
        <source>Please enter a permitted deviation above the target between 0.0 and 20.0 LU.</source>
        <translation>Indtast en tilladt afvigelse over målet mellem 0.0 og 20.0 LU.</translation>
    </message>
    <message>
        <source>Please enter a maximum true peak between -70.0 and 6.0 dBTP.</source>
        <translation>Indtast en maksimal sand peak mellem -70.0 og 6.0 dBTP.</translation>
    </message>
    <message>
        <source>Please enter a maximum shortterm loudness between -70.0 and 0.0 LUFS.</source>
        <translation>Indtast en maksimal shortterm-loudness mellem -70.0 og 0.0 LUFS.</translation>
    </message>
    <message>
        <source>Please enter the longest gap allowed as whole seconds, 0 or more.</source>
        <translation>Indtast det længste tilladte udfald i hele sekunder, 0 eller flere.</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Mappe</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Drev</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Ukendt</translation>
    </message>
</context>
<context>
    <name>RecentDatabasesMenu</name>
    <message>
        <source>Recent databases</source>
        <translation>Seneste databaser</translation>
    </message>
</context>
<context>
    <name>ServerStatusPanel</name>
    <message>
        <source>Server unreachable</source>
        <translation>Serveren svarer ikke</translation>
    </message>
    <message>
        <source>Connecting to the server...</source>
        <translation>Forbinder til serveren...</translation>
    </message>
    <message>
        <source>Server reachable</source>
        <translation>Serveren svarer</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SessionEditList</name>
    <message>
        <source>Show title</source>
        <translation>Programtitel</translation>
    </message>
    <message>
        <source>Show number</source>
        <translation>Programnummer</translation>
    </message>
    <message>
        <source>Operator name</source>
        <translation>Operatørnavn</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Noter</translation>
    </message>
    <message>
        <source>Edited since it was sealed:</source>
        <translation>Redigeret siden forseglingen:</translation>
    </message>
    <message>
        <source>%1 UTC  %2: “%3” → “%4”  (%5 on %6)</source>
        <translation>%1 UTC  %2: “%3” → “%4”  (%5 på %6)</translation>
    </message>
    <message>
        <source>%1 earlier edits: see the tool tip</source>
        <translation>%1 tidligere redigeringer: se værktøjstippet</translation>
    </message>
</context>
<context>
    <name>SessionVerdictView</name>
    <message>
        <source>Judge against</source>
        <translation>Bedøm efter</translation>
    </message>
    <message>
        <source>Station default (%1)</source>
        <translation>Stationens standard (%1)</translation>
    </message>
    <message>
        <source>Profile.:</source>
        <translation>Profil.:</translation>
    </message>
    <message>
        <source>Over the whole session: the data filter does not narrow a verdict.</source>
        <translation>Over hele sessionen: datafilteret indsnævrer ikke en bedømmelse.</translation>
    </message>
    <message>
        <source>Verdict.:</source>
        <translation>Bedømmelse.:</translation>
    </message>
    <message>
        <source>Integrated loudness.:</source>
        <translation>Integreret loudness.:</translation>
    </message>
    <message>
        <source>True peak.:</source>
        <translation>Sand peak.:</translation>
    </message>
    <message>
        <source>at most %1</source>
        <translation>højst %1</translation>
    </message>
    <message>
        <source>Shortterm maximum.:</source>
        <translation>Shortterm maks.:</translation>
    </message>
    <message>
        <source>Longest gap.:</source>
        <translation>Længste udfald.:</translation>
    </message>
    <message>
        <source>%1 s (%2 gaps, %3 s missing)</source>
        <translation>%1 s (%2 udfald, %3 s mangler)</translation>
    </message>
    <message>
        <source>at most %1 s</source>
        <translation>højst %1 s</translation>
    </message>
    <message>
        <source>met</source>
        <translation>overholdt</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ikke overholdt</translation>
    </message>
    <message>
        <source>cannot judge</source>
        <translation>kan ikke bedømmes</translation>
    </message>
    <message>
        <source>met (advisory)</source>
        <translation>overholdt (anbefaling)</translation>
    </message>
    <message>
        <source>exceeded (advisory)</source>
        <translation>overskredet (anbefaling)</translation>
    </message>
    <message>
        <source>cannot judge (advisory)</source>
        <translation>kan ikke bedømmes (anbefaling)</translation>
    </message>
</context>
<context>
    <name>TDatabasePage</name>
    <message>
        <source>Seal session...</source>
        <translation>Forsegl session...</translation>
    </message>
</context>
<context>
    <name>TExportCommands</name>
    <message>
        <source>Chart</source>
        <translation>Graf</translation>
    </message>
    <message>
        <source>Export stopped: %1 was not written.</source>
        <translation>Eksport stoppet: %1 blev ikke skrevet.</translation>
    </message>
    <message>
        <source>Not written: %1</source>
        <translation>Ikke skrevet: %1</translation>
    </message>
    <message>
        <source>The PDF file %1 is written, but no program to show it could be started. Open it with a PDF viewer of your choice.</source>
        <translation>PDF-filen %1 er skrevet, men intet program til at vise den kunne startes. Åbn den med en PDF-fremviser efter eget valg.</translation>
    </message>
    <message>
        <source>CSV file written: %1</source>
        <translation>CSV-fil skrevet: %1</translation>
    </message>
    <message>
        <source>Row %1 of %2</source>
        <translation>Række %1 af %2</translation>
    </message>
    <message>
        <source>PDF report written: %1</source>
        <translation>PDF-rapport skrevet: %1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Side %1 af %2</translation>
    </message>
    <message>
        <source>Chart written: %1</source>
        <translation>Graf skrevet: %1</translation>
    </message>
    <message>
        <source>File Access Denied, please select another filename.</source>
        <translation>Adgang til filen nægtet. Vælg venligst et andet filnavn.</translation>
    </message>
    <message>
        <source>The organisation&apos;s logo is left out: %1</source>
        <translation>Organisationens logo er udeladt: %1</translation>
    </message>
</context>
<context>
    <name>TProfileMarks</name>
    <message>
        <source>%1 target ( %2 %3 ).</source>
        <translation>%1 målområde ( %2 %3 ).</translation>
    </message>
    <message>
        <source>True peak limit ( %1 dBTP ).</source>
        <translation>Sand peak-grænse ( %1 dBTP ).</translation>
    </message>
</context>
<context>
    <name>TSessionBrowser</name>
    <message>
        <source>Sessions filtered: %1 of %2</source>
        <translation>Sessioner filtreret: %1 af %2</translation>
    </message>
    <message>
        <source>Filtered: %1 of %2 samples</source>
        <translation>Filtreret: %1 af %2 målinger</translation>
    </message>
    <message>
        <source>Seal the session &quot;%1&quot; now?

The seal will vouch only for the session as it is stored now, not for what it held before; it is marked as sealed later.</source>
        <translation>Forsegl sessionen &quot;%1&quot; nu?

Seglet indestår kun for sessionen, som den er gemt nu, ikke for hvad den indeholdt før; det mærkes som forseglet senere.</translation>
    </message>
    <message>
        <source>The database server %1 cannot be reached (it may not be running); sessions logged now are kept in the local spool and sent when it answers.</source>
        <translation>Databaseserveren %1 kan ikke nås (den kører måske ikke); sessioner, der logges nu, gemmes i den lokale spool og sendes, når den svarer.</translation>
    </message>
    <message>
        <source>The database server %1 does not answer; sessions logged now are kept in the local spool and sent when it answers.</source>
        <translation>Databaseserveren %1 svarer ikke; sessioner, der logges nu, gemmes i den lokale spool og sendes, når den svarer.</translation>
    </message>
    <message>
        <source>The database server %1 did not accept the login of %2; check the user and password of the server&apos;s connection.</source>
        <translation>Databaseserveren %1 afviste login for %2; kontrollér brugernavn og adgangskode for forbindelsen til serveren.</translation>
    </message>
    <message>
        <source>The database server %1 could not carry out the request.</source>
        <translation>Databaseserveren %1 kunne ikke udføre forespørgslen.</translation>
    </message>
    <message>
        <source>The session &quot;%1&quot; waits in the local spool and is sent to the database server when it answers; it can be opened once it is there.</source>
        <translation>Sessionen &quot;%1&quot; venter i den lokale spool og sendes til databaseserveren, når den svarer; den kan åbnes, når den er nået frem.</translation>
    </message>
    <message>
        <source>Sessions waiting in the local spool are listed unfiltered</source>
        <translation>Sessioner, der venter i den lokale spool, vises ufiltreret</translation>
    </message>
</context>
<context>
    <name>TSessionDataDelegate</name>
    <message numerus="yes">
        <source>%n second(s) missing before this sample (%1 to %2).</source>
        <translation>
            <numerusform>%n sekund mangler før denne måling (%1 til %2).</numerusform>
            <numerusform>%n sekunder mangler før denne måling (%1 til %2).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TSessionListDelegate</name>
    <message>
        <source>Waits in the local spool; sent to the database server when it answers.</source>
        <translation>Venter i den lokale spool; sendes til databaseserveren, når den svarer.</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>Build.:</source>
        <translation>Byggenummer.:</translation>
    </message>
</context>
<context>
    <name>TfrmAddNetworkInstrument</name>
    <message>
        <source>Connection settings.</source>
        <translation>Forbindelsesindstillinger.</translation>
    </message>
    <message>
        <source>Use netfinder name.</source>
        <translation>Brug navnet fra netværkssøgningen.</translation>
    </message>
    <message>
        <source>User Name.:</source>
        <translation>Brugernavn.:</translation>
    </message>
    <message>
        <source>Password .:</source>
        <translation>Adgangskode.:</translation>
    </message>
    <message>
        <source>Please enter a valid port number between 1 and 65535.</source>
        <translation>Indtast venligst et gyldigt portnummer mellem 1 og 65535.</translation>
    </message>
    <message>
        <source>The user name and password are sent to the instrument in Western European characters (Latin-1); these characters cannot be sent: %1<byte value="xd"/><byte value="xd"/>Please correct the user name or password.</source>
        <translation>Brugernavn og adgangskode sendes til instrumentet med vesteuropæiske tegn (Latin-1); disse tegn kan ikke sendes: %1<byte value="xd"/><byte value="xd"/>Ret venligst brugernavn eller adgangskode.</translation>
    </message>
</context>
<context>
    <name>TfrmDBSelect</name>
    <message>
        <source>SQLite Database files (*.DB3);;All files (*.*)</source>
        <translation>SQLite-databasefiler (*.DB3);;Alle filer (*.*)</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; already exists.<byte value="xd"/><byte value="xd"/>Do you want to replace it with a new, empty database? Everything it holds will be lost.</source>
        <translation>Filen &quot;%1&quot; findes allerede.<byte value="xd"/><byte value="xd"/>Vil du erstatte den med en ny, tom database? Alt, hvad den indeholder, vil gå tabt.</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>I brug: %1</translation>
    </message>
    <message>
        <source>Database servers</source>
        <translation>Databaseservere</translation>
    </message>
</context>
<context>
    <name>TfrmFilter</name>
    <message>
        <source>End</source>
        <translation>Slut</translation>
    </message>
</context>
<context>
    <name>TfrmInstrumentSelect</name>
    <message>
        <source>In use: %1</source>
        <translation>I brug: %1</translation>
    </message>
    <message>
        <source>Please select an instrument first: a serial port under &quot;%1&quot; or a network instrument under &quot;%2&quot;.</source>
        <translation>Vælg først et instrument: en seriel port under &quot;%1&quot; eller et netværksinstrument under &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>TfrmLicenses</name>
    <message>
        <source>windows, dialogs, serial ports, network, printing</source>
        <translation>vinduer, dialoger, serielle porte, netværk, udskrivning</translation>
    </message>
    <message>
        <source>session and live charts</source>
        <translation>sessions- og livegrafer</translation>
    </message>
    <message>
        <source>the session database files</source>
        <translation>sessionsdatabasefilerne</translation>
    </message>
    <message>
        <source>Public domain</source>
        <translation>Fri af ophavsret (public domain)</translation>
    </message>
    <message>
        <source>the C++ access to SQLite</source>
        <translation>C++-adgangen til SQLite</translation>
    </message>
    <message>
        <source>the settings file</source>
        <translation>indstillingsfilen</translation>
    </message>
    <message>
        <source>Telnet access to network instruments</source>
        <translation>Telnet-adgang til netværksinstrumenter</translation>
    </message>
    <message>
        <source>Licenses</source>
        <translation>Licenser</translation>
    </message>
    <message>
        <source>&lt;b&gt;Artwork.&lt;/b&gt; Every picture of this program, the button glyphs, status pictures, menu and instrument tree images, the product picture and the Orvane logo, is the program&apos;s own drawing, made at run time. No third-party artwork is used.</source>
        <translation>&lt;b&gt;Grafik.&lt;/b&gt; Alle billeder i programmet, knapsymboler, statusbilleder, billeder i menuer og instrumenttræet, produktbilledet og Orvane-logoet, er programmets egne tegninger, som tegnes mens programmet kører. Der bruges ingen grafik fra tredjepart.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Libraries.&lt;/b&gt; The program is built with the following libraries:</source>
        <translation>&lt;b&gt;Biblioteker.&lt;/b&gt; Programmet er bygget med følgende biblioteker:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliotek</translation>
    </message>
    <message>
        <source>Used for</source>
        <translation>Bruges til</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Licens</translation>
    </message>
    <message>
        <source>The licence texts are available from each library&apos;s home page.</source>
        <translation>Licensteksterne findes på hvert biblioteks hjemmeside.</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Licenses...</source>
        <translation>Licenser...</translation>
    </message>
    <message>
        <source>Connecting to the database server %1...</source>
        <translation>Forbinder til databaseserveren %1...</translation>
    </message>
    <message>
        <source>The database server %1 could not be reached:
%2

The database in use stays as it was.</source>
        <translation>Databaseserveren %1 kunne ikke nås:
%2

Databasen i brug forbliver den samme.</translation>
    </message>
    <message>
        <source>Show &amp;Log...</source>
        <translation>Vis &amp;log...</translation>
    </message>
    <message>
        <source>Sessions logged now cannot be signed: %1</source>
        <translation>Sessioner, der logges nu, kan ikke signeres: %1</translation>
    </message>
    <message>
        <source>Finished after a crash, from their stored samples: %1 (Help &gt; Show Log)</source>
        <translation>Afsluttet efter et nedbrud ud fra deres gemte målinger: %1 (Hjælp &gt; Vis log)</translation>
    </message>
    <message>
        <source>Merged from recovery files: %1</source>
        <translation>Flettet ind fra gendannelsesfiler: %1</translation>
    </message>
    <message>
        <source>Sealed, so not merged from recovery files: %1</source>
        <translation>Forseglet og derfor ikke flettet ind fra gendannelsesfiler: %1</translation>
    </message>
    <message>
        <source>Recovery files not merged: %1</source>
        <translation>Gendannelsesfiler, der ikke er flettet ind: %1</translation>
    </message>
    <message>
        <source>%1 (Help &gt; Show Log)</source>
        <translation>%1 (Hjælp &gt; Vis log)</translation>
    </message>
    <message>
        <source>The settings could not be written to %1.

The changes stay in effect while the program runs, and the file is written again at the next change of the settings and when the program closes.</source>
        <translation>Indstillingerne kunne ikke skrives til %1.

Ændringerne gælder, så længe programmet kører, og filen skrives igen ved næste ændring af indstillingerne, og når programmet lukkes.</translation>
    </message>
    <message>
        <source>Session &quot;%1&quot; is stored.</source>
        <translation>Sessionen &quot;%1&quot; er gemt.</translation>
    </message>
</context>
<context>
    <name>TfrmOptions</name>
    <message>
        <source>Peak Level.</source>
        <translation>Peak-niveau.</translation>
    </message>
    <message>
        <source>Peak Level Min.</source>
        <translation>Peak-niveau min.</translation>
    </message>
    <message>
        <source>Peak Level Max.</source>
        <translation>Peak-niveau maks.</translation>
    </message>
    <message>
        <source>Peak Channel.</source>
        <translation>Peak-kanal.</translation>
    </message>
    <message>
        <source>Peak Count.</source>
        <translation>Antal peaks.</translation>
    </message>
    <message>
        <source>Shortterm.</source>
        <translation>Shortterm.</translation>
    </message>
    <message>
        <source>Shortterm Min.</source>
        <translation>Shortterm min.</translation>
    </message>
    <message>
        <source>Shortterm Max.</source>
        <translation>Shortterm maks.</translation>
    </message>
    <message>
        <source>Integrating.</source>
        <translation>Integreret.</translation>
    </message>
    <message>
        <source>Integrating Min.</source>
        <translation>Integreret min.</translation>
    </message>
    <message>
        <source>Integrating Max.</source>
        <translation>Integreret maks.</translation>
    </message>
    <message>
        <source>Table Peak Colour</source>
        <translation>Peak-farve i tabellen</translation>
    </message>
    <message>
        <source>Shortterm Maximum Colour</source>
        <translation>Farve for shortterm maks.</translation>
    </message>
    <message>
        <source>Shortterm Minimum Colour</source>
        <translation>Farve for shortterm min.</translation>
    </message>
    <message>
        <source>Integrating Colour</source>
        <translation>Farve for integreret</translation>
    </message>
    <message>
        <source>Global Options.</source>
        <translation>Generelle indstillinger.</translation>
    </message>
    <message>
        <source>Table Options.</source>
        <translation>Tabelindstillinger.</translation>
    </message>
    <message>
        <source>Table Colour Rules.</source>
        <translation>Farveregler for tabeller.</translation>
    </message>
    <message>
        <source>Chart Options.</source>
        <translation>Grafindstillinger.</translation>
    </message>
    <message>
        <source>Loudness Graph.</source>
        <translation>Loudness-graf.</translation>
    </message>
    <message>
        <source>Peak Level Graph.</source>
        <translation>Peak-niveaugraf.</translation>
    </message>
    <message>
        <source>Cursors.</source>
        <translation>Markører.</translation>
    </message>
    <message>
        <source>Export Options.</source>
        <translation>Eksportindstillinger.</translation>
    </message>
    <message>
        <source>PDF Files.</source>
        <translation>PDF-filer.</translation>
    </message>
    <message>
        <source>CSV Files.</source>
        <translation>CSV-filer.</translation>
    </message>
    <message>
        <source>Timecode Options.</source>
        <translation>Tidskodeindstillinger.</translation>
    </message>
    <message>
        <source>Advanced Options.</source>
        <translation>Avancerede indstillinger.</translation>
    </message>
    <message>
        <source>Data Selection.</source>
        <translation>Datavalg.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åbn</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp);;All files (*.*)</source>
        <translation>Bitmapbilleder (*.bmp);;Alle filer (*.*)</translation>
    </message>
    <message>
        <source>Please enter a valid minimum value for the left axis.</source>
        <translation>Indtast venligst en gyldig minimumværdi for venstre akse.</translation>
    </message>
    <message>
        <source>Please enter a valid maximum value for the left axis.</source>
        <translation>Indtast venligst en gyldig maksimumværdi for venstre akse.</translation>
    </message>
    <message>
        <source>Please enter a valid minimum value for the right axis.</source>
        <translation>Indtast venligst en gyldig minimumværdi for højre akse.</translation>
    </message>
    <message>
        <source>Please enter a valid maximum value for the right axis.</source>
        <translation>Indtast venligst en gyldig maksimumværdi for højre akse.</translation>
    </message>
    <message>
        <source>Please enter a valid level for cursor 1.</source>
        <translation>Indtast venligst et gyldigt niveau for markør 1.</translation>
    </message>
    <message>
        <source>Please enter a valid level for cursor 2.</source>
        <translation>Indtast venligst et gyldigt niveau for markør 2.</translation>
    </message>
    <message>
        <source>Please enter a valid maximum value for the &quot;%1&quot;.</source>
        <translation>Indtast venligst en gyldig maksimumværdi for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Please enter a valid minimum value for the &quot;%1&quot;.</source>
        <translation>Indtast venligst en gyldig minimumværdi for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Please enter a valid line width between 1 and 9 for Cursor 1.</source>
        <translation>Indtast venligst en gyldig linjebredde mellem 1 og 9 for markør 1.</translation>
    </message>
    <message>
        <source>Please enter a valid line width between 1 and 9 for Cursor 2.</source>
        <translation>Indtast venligst en gyldig linjebredde mellem 1 og 9 for markør 2.</translation>
    </message>
    <message>
        <source>Please enter a valid line width between 1 and 9 for the Peak Level graph.</source>
        <translation>Indtast venligst en gyldig linjebredde mellem 1 og 9 for peak-niveaugrafen.</translation>
    </message>
    <message>
        <source>Please enter a valid line width between 1 and 9 for the Integrating graph.</source>
        <translation>Indtast venligst en gyldig linjebredde mellem 1 og 9 for den integrerede graf.</translation>
    </message>
    <message>
        <source>Please enter a valid line width between 1 and 9 for the Shortterm graph.</source>
        <translation>Indtast venligst en gyldig linjebredde mellem 1 og 9 for shortterm-grafen.</translation>
    </message>
    <message>
        <source>Are you sure you wish to restore all settings to default?</source>
        <translation>Er du sikker på at du vil sætte alle indstillinger tilbage til standard?</translation>
    </message>
    <message>
        <source>Colour.:</source>
        <translation>Farve.:</translation>
    </message>
    <message>
        <source>Linewidth.:</source>
        <translation>Linjebredde.:</translation>
    </message>
    <message>
        <source>High Level.:</source>
        <translation>Højt niveau.:</translation>
    </message>
    <message>
        <source>Default colour.</source>
        <translation>Standardfarve.</translation>
    </message>
    <message>
        <source>Low Level.:</source>
        <translation>Lavt niveau.:</translation>
    </message>
    <message>
        <source>Visible.</source>
        <translation>Synlig.</translation>
    </message>
    <message>
        <source>Axis.</source>
        <translation>Akse.</translation>
    </message>
    <message>
        <source>Auto Range.</source>
        <translation>Automatisk skala.</translation>
    </message>
    <message>
        <source>Scale Range Min.:</source>
        <translation>Skala min.:</translation>
    </message>
    <message>
        <source>Scale Range Max.:</source>
        <translation>Skala maks.:</translation>
    </message>
    <message>
        <source>Cursor %1.</source>
        <translation>Markør %1.</translation>
    </message>
    <message>
        <source>Enabled.</source>
        <translation>Aktiveret.</translation>
    </message>
    <message>
        <source>Cursor Name.:</source>
        <translation>Markørnavn.:</translation>
    </message>
    <message>
        <source>Level.:</source>
        <translation>Niveau.:</translation>
    </message>
    <message>
        <source>GUI Language (Experimental)</source>
        <translation>Sprog (eksperimentelt)</translation>
    </message>
    <message>
        <source>Ask for session information when logging is started.</source>
        <translation>Spørg efter sessionsinformation når logningen startes.</translation>
    </message>
    <message>
        <source>Allow editing of session information during logging.</source>
        <translation>Tillad redigering af sessionsinformation under logning.</translation>
    </message>
    <message>
        <source>Default Settings.</source>
        <translation>Standardindstillinger.</translation>
    </message>
    <message>
        <source>Allow restoring of default settings.</source>
        <translation>Tillad gendannelse af standardindstillinger.</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Gendan standardindstillinger</translation>
    </message>
    <message>
        <source>Peak Level Colour.</source>
        <translation>Farve for peak-niveau.</translation>
    </message>
    <message>
        <source>Shortterm Maximum Colour.</source>
        <translation>Farve for shortterm maks.</translation>
    </message>
    <message>
        <source>Shortterm Minimum Colour.</source>
        <translation>Farve for shortterm min.</translation>
    </message>
    <message>
        <source>Integrating Colour.</source>
        <translation>Farve for integreret.</translation>
    </message>
    <message>
        <source>Integrating Graph.</source>
        <translation>Integreret graf.</translation>
    </message>
    <message>
        <source>Shortterm Maximum Graph.</source>
        <translation>Graf for shortterm maks.</translation>
    </message>
    <message>
        <source>User Information.</source>
        <translation>Brugerinformation.</translation>
    </message>
    <message>
        <source>Headline.:</source>
        <translation>Overskrift.:</translation>
    </message>
    <message>
        <source>Headline 1.:</source>
        <translation>Overskrift 1.:</translation>
    </message>
    <message>
        <source>Logo.:</source>
        <translation>Logo.:</translation>
    </message>
    <message>
        <source>User Info.:</source>
        <translation>Brugerinfo.:</translation>
    </message>
    <message>
        <source>The following data fields can be used for Headline and Headline1: %TITLE% , %NUMBER% , %NAME% , %FORMAT% , %TCSTART% and %TCEND%.</source>
        <translation>Følgende datafelter kan bruges i Overskrift og Overskrift 1: %TITLE% , %NUMBER% , %NAME% , %FORMAT% , %TCSTART% og %TCEND%.</translation>
    </message>
    <message>
        <source>Colour Setup.</source>
        <translation>Farveopsætning.</translation>
    </message>
    <message>
        <source>Odd.:</source>
        <translation>Ulige.:</translation>
    </message>
    <message>
        <source>Even.:</source>
        <translation>Lige.:</translation>
    </message>
    <message>
        <source>Normal Font Style.</source>
        <translation>Normal skrifttype.</translation>
    </message>
    <message>
        <source>Table Row Background Colour.</source>
        <translation>Baggrundsfarve for tabelrækker.</translation>
    </message>
    <message>
        <source>PDF Chart.</source>
        <translation>PDF-graf.</translation>
    </message>
    <message>
        <source>Include session information in full page PDF chart.</source>
        <translation>Medtag sessionsinformation i PDF-graf på hel side.</translation>
    </message>
    <message>
        <source>CSV file options.</source>
        <translation>Indstillinger for CSV-filer.</translation>
    </message>
    <message>
        <source>Use carriage return.</source>
        <translation>Brug vognretur (CR).</translation>
    </message>
    <message>
        <source>Use Linefeed.</source>
        <translation>Brug linjeskift (LF).</translation>
    </message>
    <message>
        <source>Include session information.</source>
        <translation>Medtag sessionsinformation.</translation>
    </message>
    <message>
        <source>Separation character.:</source>
        <translation>Skilletegn.:</translation>
    </message>
    <message>
        <source>Decimal separator.:</source>
        <translation>Decimaltegn.:</translation>
    </message>
    <message>
        <source>Timecode Source.</source>
        <translation>Tidskodekilde.</translation>
    </message>
    <message>
        <source>Instrument Time.</source>
        <translation>Instrumentets tid.</translation>
    </message>
    <message>
        <source>Local Computer Time.</source>
        <translation>Computerens lokale tid.</translation>
    </message>
    <message>
        <source>If &quot;Instrument Time&quot; is selected, the timecode used is either the LTC, a free running timecode or the internal realtime clock selected on the instrument, otherwise the local computer time is used.</source>
        <translation>Er &quot;Instrumentets tid&quot; valgt, bruges den tidskode der er valgt på instrumentet: LTC, en fritløbende tidskode eller instrumentets interne realtidsur. Ellers bruges computerens lokale tid.</translation>
    </message>
    <message>
        <source>Instrument RTC.</source>
        <translation>Instrumentets RTC.</translation>
    </message>
    <message>
        <source>Synchronize instrument realtime clock.</source>
        <translation>Synkroniser instrumentets realtidsur.</translation>
    </message>
    <message>
        <source>Activating this option will synchronize the instrument realtime clock with the PC clock when connecting to the instrument.</source>
        <translation>Når denne indstilling er slået til, synkroniseres instrumentets realtidsur med computerens ur, når der forbindes til instrumentet.</translation>
    </message>
    <message>
        <source>Timecode Control.</source>
        <translation>Tidskodestyring.</translation>
    </message>
    <message>
        <source>Enable Advanced TimeCode Control.</source>
        <translation>Aktiver avanceret tidskodestyring.</translation>
    </message>
    <message>
        <source>Activating this option will make it possible to have the  logging start and stop at specific timecodes.</source>
        <translation>Når denne indstilling er slået til, kan logningen starte og stoppe ved bestemte tidskoder.</translation>
    </message>
    <message>
        <source>Visible Data Fields.</source>
        <translation>Synlige datafelter.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Loudness Profiles.</source>
        <translation>Loudnessprofiler.</translation>
    </message>
    <message>
        <source>%1 %2 (shipped, read-only)</source>
        <translation>%1 %2 (medfølger, skrivebeskyttet)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>not limited</source>
        <translation>ingen grænse</translation>
    </message>
    <message>
        <source>%1 (advisory)</source>
        <translation>%1 (anbefaling)</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Tilføj...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Rediger...</translation>
    </message>
    <message>
        <source>Copy...</source>
        <translation>Kopiér...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Slet</translation>
    </message>
    <message>
        <source>Station Default.</source>
        <translation>Stationens standard.</translation>
    </message>
    <message>
        <source>Judge sessions against.:</source>
        <translation>Bedøm sessioner efter.:</translation>
    </message>
    <message>
        <source>Id: %1</source>
        <translation>Id: %1</translation>
    </message>
    <message>
        <source>Target: %1</source>
        <translation>Mål: %1</translation>
    </message>
    <message>
        <source>Max. true peak: %1</source>
        <translation>Maks. sand peak: %1</translation>
    </message>
    <message>
        <source>Max. shortterm: %1</source>
        <translation>Maks. shortterm: %1</translation>
    </message>
    <message>
        <source>Max. gap: %1</source>
        <translation>Maks. udfald: %1</translation>
    </message>
    <message>
        <source>Source: %1</source>
        <translation>Kilde: %1</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (kopi)</translation>
    </message>
    <message>
        <source>Delete the loudness profile &quot;%1&quot;?</source>
        <translation>Slet loudnessprofilen &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Letterhead of the PDF documents.</source>
        <translation>PDF-dokumenternes brevhoved.</translation>
    </message>
    <message>
        <source>Name.:</source>
        <translation>Navn.:</translation>
    </message>
    <message>
        <source>Address.:</source>
        <translation>Adresse.:</translation>
    </message>
    <message>
        <source>Phone.:</source>
        <translation>Telefon.:</translation>
    </message>
    <message>
        <source>Web Address.:</source>
        <translation>Webadresse.:</translation>
    </message>
    <message>
        <source>E-mail.:</source>
        <translation>E-post.:</translation>
    </message>
    <message>
        <source>Logo (PNG or SVG).:</source>
        <translation>Logo (PNG eller SVG).:</translation>
    </message>
    <message>
        <source>Printed at the foot of every PDF report and chart. A field left empty is left out; without a logo file the program&apos;s own logo is printed.</source>
        <translation>Udskrives nederst på hver PDF-rapport og hvert PDF-diagram. Et tomt felt udelades; uden en logofil udskrives programmets eget logo.</translation>
    </message>
    <message>
        <source>Organisation.</source>
        <translation>Brevhoved.</translation>
    </message>
    <message>
        <source>The colours of the table&apos;s levels above, between and below their limits.</source>
        <translation>Farverne på tabellens niveauer over, mellem og under deres grænser.</translation>
    </message>
    <message>
        <source>The loudness lines of the charts and the scale of the left axis.</source>
        <translation>Diagrammernes loudness-grafer og venstre akses skala.</translation>
    </message>
    <message>
        <source>The peak level line and the scale of the right axis.</source>
        <translation>Peak-niveaugrafen og højre akses skala.</translation>
    </message>
    <message>
        <source>Two level lines across the charts, with their names and colours.</source>
        <translation>To niveaulinjer tværs over diagrammerne, med deres navne og farver.</translation>
    </message>
    <message>
        <source>Headlines, picture, user text, font and row colours of the PDF documents.</source>
        <translation>PDF-dokumenternes overskrifter, billede, brugertekst, skrifttype og rækkefarver.</translation>
    </message>
    <message>
        <source>The letterhead of the PDF documents: name, address, phone, web and logo.</source>
        <translation>PDF-dokumenternes brevhoved: navn, adresse, telefon, web og logo.</translation>
    </message>
    <message>
        <source>Separator, decimal sign, line ends and session information.</source>
        <translation>Skilletegn, decimaltegn, linjeskift og sessionsinformation.</translation>
    </message>
    <message>
        <source>Which level fields the tables, reports and files show.</source>
        <translation>Hvilke niveaufelter tabellerne, rapporterne og filerne viser.</translation>
    </message>
    <message>
        <source>Logos (*.png *.svg);;All files (*.*)</source>
        <translation>Logoer (*.png *.svg);;Alle filer (*.*)</translation>
    </message>
    <message>
        <source>This file cannot be read as a PNG or SVG logo; the documents are printed without a logo.</source>
        <translation>Filen kan ikke læses som et PNG- eller SVG-logo; dokumenterne udskrives uden logo.</translation>
    </message>
</context>
<context>
    <name>TfrmServerConnection</name>
    <message>
        <source>disable: no encryption</source>
        <translation>disable: ingen kryptering</translation>
    </message>
    <message>
        <source>prefer: encrypted where the server offers it</source>
        <translation>prefer: krypteret, hvor serveren tilbyder det</translation>
    </message>
    <message>
        <source>require: always encrypted</source>
        <translation>require: altid krypteret</translation>
    </message>
    <message>
        <source>verify-full: encrypted, with the server&apos;s certificate checked</source>
        <translation>verify-full: krypteret, og serverens certifikat kontrolleres</translation>
    </message>
    <message>
        <source>Database server</source>
        <translation>Databaseserver</translation>
    </message>
    <message>
        <source>Connection settings.</source>
        <translation>Forbindelsesindstillinger.</translation>
    </message>
    <message>
        <source>Database.:</source>
        <translation>Database.:</translation>
    </message>
    <message>
        <source>User Name.:</source>
        <translation>Brugernavn.:</translation>
    </message>
    <message>
        <source>Password.:</source>
        <translation>Adgangskode.:</translation>
    </message>
    <message>
        <source>Encryption (TLS).:</source>
        <translation>Kryptering (TLS).:</translation>
    </message>
    <message>
        <source>Please enter the server&apos;s host name or address.</source>
        <translation>Angiv venligst serverens værtsnavn eller adresse.</translation>
    </message>
    <message>
        <source>Connecting to %1...</source>
        <translation>Forbinder til %1...</translation>
    </message>
    <message>
        <source>Connected: the server runs PostgreSQL %1.</source>
        <translation>Forbundet: serveren kører PostgreSQL %1.</translation>
    </message>
    <message>
        <source>No connection: %1</source>
        <translation>Ingen forbindelse: %1</translation>
    </message>
</context>
<context>
    <name>TfrmTCControl</name>
    <message>
        <source>Timecode Control.</source>
        <translation>Tidskodestyring.</translation>
    </message>
    <message>
        <source>Time :</source>
        <translation>Tid :</translation>
    </message>
</context>
</TS>
