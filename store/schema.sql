-- Word database of Lexomantis: tables Words, FactorGroup and WordFactor.
--
-- Text columns compare without regard to case (COLLATE NOCASE) and carry their width as a CHECK,
-- so the engine refuses a value too long for its column just as the original file format did.
-- The fixed-width columns (Word, WaveFileName, LostChar, LearnLevel) are stored unpadded: every
-- reader trims them anyway, and unpadded values keep exact-match look-ups and sound file paths
-- simple. Booleans are INTEGER 1/0; SQL text written with True/False is turned into 1/0 before it
-- reaches the engine.

CREATE TABLE Words (
    Word                     TEXT COLLATE NOCASE CHECK (length(Word) <= 32),
    WaveFileName             TEXT COLLATE NOCASE CHECK (length(WaveFileName) <= 16),
    PhoneticSymbol           TEXT COLLATE NOCASE CHECK (length(PhoneticSymbol) <= 30),
    IsMainWord               BOOLEAN NOT NULL DEFAULT 0,
    MainWord                 TEXT COLLATE NOCASE CHECK (length(MainWord) <= 32),
    NativeMeanings           TEXT COLLATE NOCASE CHECK (length(NativeMeanings) <= 255),
    EnglishMeanings          TEXT COLLATE NOCASE CHECK (length(EnglishMeanings) <= 255),
    GREFrequency             INTEGER,
    IsInCET_4                BOOLEAN NOT NULL DEFAULT 0,
    IsInCET_6                BOOLEAN NOT NULL DEFAULT 0,
    IsInTOEFL                BOOLEAN NOT NULL DEFAULT 0,
    IsInTaiSha               BOOLEAN NOT NULL DEFAULT 0,
    IsInRedBook              BOOLEAN NOT NULL DEFAULT 0,
    IsInGREFrequency         BOOLEAN NOT NULL DEFAULT 0,
    IsInBarronChinese        BOOLEAN NOT NULL DEFAULT 0,
    IsInBarronEnglish        BOOLEAN NOT NULL DEFAULT 0,
    IsInSAT5000Words         BOOLEAN NOT NULL DEFAULT 0,
    IsInRainbowBible         BOOLEAN NOT NULL DEFAULT 0,
    Prefix                   TEXT COLLATE NOCASE CHECK (length(Prefix) <= 16),
    Prefix_                  TEXT COLLATE NOCASE CHECK (length(Prefix_) <= 16),
    Root                     TEXT COLLATE NOCASE CHECK (length(Root) <= 16),
    Root_                    TEXT COLLATE NOCASE CHECK (length(Root_) <= 16),
    Suffix_                  TEXT COLLATE NOCASE CHECK (length(Suffix_) <= 16),
    Suffix                   TEXT COLLATE NOCASE CHECK (length(Suffix) <= 16),
    LostChar                 TEXT COLLATE NOCASE CHECK (length(LostChar) <= 1),
    MemoryHelp               TEXT COLLATE NOCASE CHECK (length(MemoryHelp) <= 255),
    SynonymWords             TEXT COLLATE NOCASE CHECK (length(SynonymWords) <= 255),
    AnalogyItems             TEXT COLLATE NOCASE,
    AntonymItems             TEXT COLLATE NOCASE,
    ExampleItems             TEXT COLLATE NOCASE,
    TestItems                TEXT COLLATE NOCASE,
    IsSentenceCompletionWord BOOLEAN NOT NULL DEFAULT 0,
    Length                   INTEGER CHECK (Length BETWEEN 0 AND 65535),
    LearnLevel               TEXT COLLATE NOCASE DEFAULT 'C' CHECK (length(LearnLevel) <= 1),
    ShowCount                INTEGER DEFAULT 0,
    IsChanged                BOOLEAN NOT NULL DEFAULT 0,
    IsInUserList1            BOOLEAN NOT NULL DEFAULT 0,
    IsInUserList2            BOOLEAN NOT NULL DEFAULT 0,
    IsInUserList3            BOOLEAN NOT NULL DEFAULT 0,
    IsInUserList4            BOOLEAN NOT NULL DEFAULT 0,
    WordFrequencyLevel       INTEGER,
    IsInGMAT                 BOOLEAN NOT NULL DEFAULT 0,
    IsInAWL570               BOOLEAN NOT NULL DEFAULT 0,
    HasClearedChinese        BOOLEAN NOT NULL DEFAULT 0,
    ReverseWord              TEXT COLLATE NOCASE CHECK (length(ReverseWord) <= 32)
);

-- One row per morpheme group; Class is 'P' prefix, 'R' root or 'S' suffix.
CREATE TABLE FactorGroup (
    GroupID         INTEGER PRIMARY KEY,
    Class           TEXT COLLATE NOCASE,
    FactorString    TEXT COLLATE NOCASE,
    EnglishMeanings TEXT COLLATE NOCASE,
    NativeMeanings  TEXT COLLATE NOCASE
);

-- One row per form of a morpheme; a form may belong to more than one group.
CREATE TABLE WordFactor (
    Factor  TEXT COLLATE NOCASE,
    GroupID INTEGER
);

-- The columns that statements look words and morphemes up by.
CREATE INDEX Words_Word ON Words (Word);
CREATE INDEX Words_Root ON Words (Root);
CREATE INDEX Words_Prefix ON Words (Prefix);
CREATE INDEX Words_Suffix ON Words (Suffix);
CREATE INDEX WordFactor_Factor ON WordFactor (Factor);
CREATE INDEX WordFactor_GroupID ON WordFactor (GroupID);
