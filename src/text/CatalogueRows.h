#pragma once

// Names of the main-table rows the program shows, each after its English text, so
// that no caller writes a bare row number. Rows nothing shows yet have no name.
//
// A plain enum on purpose: the rows pass straight to Catalogue::Text and
// Catalogue::Format, which take the row as an int. Labels of the information grids
// end in "Label"; rows whose English text carries leading spaces to line up in a
// fixed-pitch column start with "Aligned" where an unaligned twin exists.

namespace Catalogue {

enum Row : int {
    Confirm = 0,
    Close = 1,
    PleaseWait = 2,
    SearchingForInstruments = 3,
    NoInstrumentFound = 4,
    NoInstrumentOnPort = 5,
    NotLoggingCapable = 6,
    InstrumentDetectedOnPort = 8,
    LocalInstruments = 9,
    NetworkInstruments = 10,
    NewInstrument = 11,
    NewInstrumentSelected = 12,
    AvailableInstruments = 13,
    SelectInstrument = 14,
    FindInstrument = 15,
    TestConnection = 16,
    AddNetworkInstrument = 17,
    EditNetworkInstrument = 18,
    RemoveNetworkInstrument = 19,
    CouldNotConnectToHost = 20,
    NoLoginResponse = 21,
    IncorrectUsernameOrPassword = 22,
    TestSucceeded = 23,

    // Instrument states, as the status line shows them.
    Connecting = 24,
    LoggingStatus = 25,
    Disconnected = 26,
    ReadyForLogging = 27,
    LoggingStarted = 28,

    InstrumentTypeLabel = 29,
    InstrumentNameLabel = 30,
    HostNameLabel = 31,
    SerialNumberLabel = 32,
    PortLabel = 33,
    StatusLabel = 34,
    Unknown = 35,
    // The instrument hint's labels, padded to line up in a fixed-pitch font.
    AlignedInstrumentTypeLabel = 36,
    HardwareIdLabel = 37,
    AlignedSerialNumberLabel = 38,
    SoftwarePackageLabel = 39,
    FpgaVersionLabel = 40,
    McuVersionLabel = 41,

    // Grid titles.
    InstrumentInformation = 43,
    InstrumentData = 44,
    SessionList = 45,
    SessionInformation = 46,
    LoudnessConfiguration = 47,
    SessionStatistics = 48,

    PeakModeLabel = 49,
    CaptureModeLabel = 50,
    ScaleModeLabel = 51,
    ReferenceLabel = 52,
    ShorttermWindowLabel = 53,
    GateLevelLabel = 54,
    GateModeLabel = 55,
    ReferenceLevelLabel = 56,
    PeakLevelLabel = 57,
    FilterLabel = 58,

    // Column headings of the data grid; the chart names its curves with them too.
    NumberHeading = 59,
    Timecode = 60,
    PeakChannel = 61,
    PeakLevel = 62,
    ShorttermMax = 63,
    ShorttermMin = 64,
    Shortterm = 65,
    Integrating = 66,

    PeakLevelMaxLabel = 67,
    PeakLevelMinLabel = 68,
    IntegratingMaxLabel = 69,
    IntegratingMinLabel = 70,
    LevelLabel = 71,
    TimeCodeLabel = 72,
    ShorttermMaxLabel = 73,
    ShorttermMinLabel = 74,
    ShorttermLabel = 75,
    IntegratingLabel = 76,
    PeakChannelLabel = 77,
    PeakCountLabel = 78,

    // Menus and popup menus.
    FileMenu = 79,
    ManageInstruments = 80,
    ManageDatabases = 81,
    Exit = 82,
    ToolsMenu = 83,
    Options = 84,
    HelpMenu = 85,
    About = 86,
    Refresh = 87,
    DeleteSession = 88,
    FilterSessionsItem = 89,
    EditSessionInformationItem = 90,
    ExportToPdf = 91,
    ExportToPdfFullPage = 92,
    ExportToOds = 93,
    ExportToCsv = 94,
    CopyChartToClipboard = 95,

    // Buttons and tabs.
    Connect = 96,
    Disconnect = 97,
    StartLogging = 98,
    ResumeLogging = 99,
    PauseLogging = 100,
    StopLogging = 101,
    RefreshSessions = 102,
    FilterSessions = 103,
    FilterData = 104,
    Chart = 105,
    Export = 106,
    LoggingTab = 107,
    DatabaseTab = 108,
    CloseTab = 109,

    ChooseDatabaseFirst = 110,
    ChooseInstrumentFirst = 111,
    QuitWhileLogging = 112,
    MessageSocketNotBound = 113,
    DeleteSessionQuestion = 114,
    // The session list's hint labels, padded like the two below.
    SessionNameHintLabel = 115,
    SessionIdHintLabel = 116,
    AlignedTcStartLabel = 117,
    AlignedTcEndLabel = 118,
    TcStartLabel = 119,
    TcEndLabel = 120,
    DbfsSuffix = 121, // " dBFS", to follow a value
    Dbfs = 122,
    NoMatchingData = 123,
    // Exports.
    SelectFilename = 124,
    PdfFileFilter = 125,
    CsvFileFilter = 126,
    CreatingPdfFile = 127,
    CreatingCsvFile = 128,
    LoadingData = 129,
    SessionHasNoValidData = 130,
    UnnamedSession = 131, // "Unnamed session.", with the full stop
    ConnectedToInstrument = 133,
    CouldNotOpenPort = 134,
    SessionInfoChanged = 135,
    LeaveSetupMenu = 136,
    ExceptionRaised = 137, // "%s" the failure's own text, then the company's name

    // Database management.
    DatabaseCreated = 138,
    CouldNotCreateDatabase = 139,
    CouldNotOpenDatabase = 140,
    RemoveDatabaseFromList = 141,
    AlsoDeleteDatabaseFromDisk = 142,
    DeletingDatabaseIsIrreversible = 143,
    CouldNotDeleteDatabase = 144,
    DatabaseFileMissing = 145,
    NewDatabaseSelected = 146,
    DatabaseHasNoValidData = 147,
    LocalDatabases = 148,
    ManageDatabasesTitle = 149,
    AvailableDatabases = 150,
    UseNewDatabaseForLogging = 151,
    CreateLocalDatabase = 152,
    ConnectToLocalDatabase = 153,
    ConnectToDatabaseServer = 154,
    RemoveDatabase = 155,

    // Session information.
    StartNewSession = 156,
    ShowTitleLabel = 157,
    ShowNumberLabel = 158,
    AnalysisDateLabel = 159,
    OperatorNameLabel = 160,
    FormatLabel = 161,
    NotesLabel = 162,
    IllegalCharacterRemoved = 163,

    // The data filter.
    FilterDataTitle = 164,
    TimecodeInterval = 165,
    IntervalStart = 166,
    IntervalEnd = 167,
    LoudnessHigh = 168,
    LoudnessLow = 169,
    Above = 170,
    Below = 171,
    InvalidPeakLevel = 172,
    InvalidLoudnessHighLevel = 173,
    InvalidLoudnessLowLevel = 174,
    InvalidIntegratingLevel = 175,

    EditSessionInformationTitle = 178,

    // The session filter.
    FilterSessionsTitle = 179,
    SessionInformationTitle = 180,
    StartDate = 181,
    EndDate = 182,
    TimeCheck = 183,
    DateCheck = 184,
    InvalidStartTime = 185,
    InvalidEndTime = 186,
    LevelReportCreatedWith = 187,
    CanNotWriteFile = 188,
    PageOfPages = 189,

    // Timecode control.
    StartTime = 190,
    StopTime = 191,
    Enabled = 192,
    AutostartWaiting = 193,
    PausedAtTimecode = 194,
    PausedWaitingForTimecode = 195,
    AutostopWaiting = 196,
    TimecodeControlled = 197,
    TimecodeControl = 198,
};

} // namespace Catalogue
