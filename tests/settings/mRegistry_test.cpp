/*
 * Checks the mRegistry layer against the settings store beneath it, with each test in a fresh
 * settings folder. PutRaw and Raw go straight to RegistryStore, so values can be planted and
 * inspected byte for byte, apart from mRegistry's own conversions. QueryValue is tested as the
 * reader that turns stored numbers and text into strings, and SetValue and WriteProgramValue as
 * writers that round, check and refuse. GetAreaPath and the job and log folder lookups are tested
 * as built on them, and batched WriteProgramValues must produce the exact file that single writes
 * do.
 */
#include "common/mRegistry.h"
#include "platform/RegistryStore.h"
#include "settings/TempSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

using namespace kes::mRegistry;
namespace store = kes::platform::RegistryStore;
namespace fs = std::filesystem;
using kes::platform::RegValue;

namespace {

// Every test writes under this one subkey of the program key; the fixture's fresh folder keeps
// tests from seeing each other's values.
const std::string kTestKey = ProgramKey + "\\TEST";

// Little-endian bytes of a 32-bit number, the layout a type 4 value holds: 0x0002010F gives 0F 01
// 02 00.
std::string Le32(std::uint32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

// Stores raw data as another program (or an older version) could have left it.
void PutRaw(const std::string& key, const std::string& name, std::uint32_t type,
            const std::string& data) {
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(store::CreateKey(key));
    ASSERT_TRUE(store::WriteValue(key, RegValue{name, type, data}));
}

// Reads the current user's hive with no conversion, so type and exact bytes can be compared.
std::optional<RegValue> Raw(const std::string& key, const std::string& name) {
    return store::ReadValue(store::Hive::CurrentUser, key, name);
}

class mRegistryTest : public kes::test::TempSettingsTest {
protected:
    // SetLocalMachineFile outlives a test; setting it back to empty lets the next test find the
    // machine hive at its default path.
    void TearDown() override {
        store::SetLocalMachineFile("");
        TempSettingsTest::TearDown();
    }
    std::string documents() const { return home() + "/Documents"; }
};

} // namespace

TEST_F(mRegistryTest, QueryValueReadsEveryStoredFormAsText) {
    // Type 4 reads as a signed 32-bit number (0xFFFFFFFF gives -1, 0x0002010F gives 2*65536 +
    // 1*256 + 15 = 131343). Type 1 loses at most one trailing NUL and is found up to 1,024 bytes
    // with its NUL, not at 1,025. Short type 3 data is found with empty text, 2,000 bytes of it is
    // not.
    const struct {
        const char* what;
        std::uint32_t type;
        std::string data;
        bool found;
        std::string text;
    } cases[] = {
        {"number 1", 4, Le32(1), true, "1"},
        {"small middle bytes", 4, Le32(0x0002010F), true, "131343"},
        {"zero low byte", 4, Le32(0x0A0B0C00), true, "168496128"},
        {"zero", 4, Le32(0), true, "0"},
        {"negative", 4, Le32(0xFFFFFFFF), true, "-1"},
        {"smallest", 4, Le32(0x80000000), true, "-2147483648"},
        {"twips", 4, Le32(9585), true, "9585"},
        {"text with NUL", 1, std::string("Small\0", 6), true, "Small"},
        {"text without NUL", 1, "Small", true, "Small"},
        {"only one NUL dropped", 1, std::string("ab\0\0", 4), true, std::string("ab\0", 3)},
        {"empty text", 1, "", true, ""},
        {"just a NUL", 1, std::string(1, '\0'), true, ""},
        {"1,024 bytes", 1, std::string(1023, 'x') + '\0', true, std::string(1023, 'x')},
        {"1,025 bytes", 1, std::string(1024, 'x') + '\0', false, ""},
        {"binary", 3, "\x01\x02", true, ""},
        {"long binary", 3, std::string(2000, 'b'), false, ""},
    };
    for (const auto& c : cases)
        PutRaw(kTestKey, c.what, c.type, c.data);
    for (const auto& c : cases) {
        QueryResult r = QueryValue(Root::CurrentUser, kTestKey, c.what);
        EXPECT_EQ(r.found, c.found) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
    }
    EXPECT_FALSE(QueryValue(Root::CurrentUser, kTestKey, "absent").found);
    // Value names must match in letter case, while key names need not, as the next line shows with
    // TEST reached as test.
    EXPECT_FALSE(QueryValue(Root::CurrentUser, kTestKey, "NUMBER 1").found); // names are exact
    EXPECT_TRUE(QueryValue(Root::CurrentUser, ProgramKey + "\\test", "number 1").found);
    EXPECT_FALSE(QueryValue(Root::CurrentUser, ProgramKey + "\\NOKEY", "number 1").found);
}

TEST_F(mRegistryTest, QueryValueReadsTheLocalMachine) {
    const std::string machine = root() + "/HKEY_LOCAL_MACHINE.reg";
    store::SetLocalMachineFile(machine);
    WriteText(machine,
              "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tools]\r\n\"Path\"=\"/opt/info\"\r\n");
    QueryResult r = QueryValue(Root::LocalMachine, "SOFTWARE\\Tools", "Path");
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.text, "/opt/info");
    EXPECT_FALSE(QueryValue(Root::CurrentUser, "SOFTWARE\\Tools", "Path").found);

    // CreateKey on the local machine leaves its file alone: the old value stays and no New section
    // appears.
    CreateKey("SOFTWARE\\New", Root::LocalMachine); // never written
    EXPECT_NE(ReadText(machine).find("/opt/info"), std::string::npos);
    EXPECT_EQ(ReadText(machine).find("New"), std::string::npos);
}

TEST_F(mRegistryTest, SetValueRoundsNumbersHalfToEven) {
    CreateKey(kTestKey);
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, while 2.5001 gives
    // 3. At the limits -2147483648.5 gives the even -2147483648, written as -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    const struct {
        std::string text;
        double number;
        std::int32_t stored;
    } cases[] = {
        {"0.5", 0.5, 0},
        {"1.5", 1.5, 2},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"-0.5", -0.5, 0},
        {"-1.5", -1.5, -2},
        {"-2.5", -2.5, -2},
        {"2.4999", 2.4999, 2},
        {"2.5001", 2.5001, 3},
        {"-2.6", -2.6, -3},
        {" 9585 ", 9585, 9585},
        {"+7", 7, 7},
        {"1e3", 1000, 1000},
        {"2147483647", 2147483647.0, 2147483647},
        {"2147483647.4", 2147483647.4, 2147483647},
        {"-2147483648.5", -2147483648.5, -2147483647 - 1},
    };
    // The text and the number overload must store identical bytes for each case; text with spaces,
    // a plus sign or an exponent is accepted.
    for (const auto& c : cases) {
        SetValue(kTestKey, "from text", c.text, REG_DWORD);
        auto raw = Raw(kTestKey, "from text");
        ASSERT_TRUE(raw.has_value()) << c.text;
        EXPECT_EQ(raw->type, 4u);
        EXPECT_EQ(raw->data, Le32(static_cast<std::uint32_t>(c.stored))) << c.text;
        EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "from text").text,
                  std::to_string(c.stored))
            << c.text;

        SetValue(kTestKey, "from number", c.number, REG_DWORD);
        raw = Raw(kTestKey, "from number");
        ASSERT_TRUE(raw.has_value()) << c.number;
        EXPECT_EQ(raw->data, Le32(static_cast<std::uint32_t>(c.stored))) << c.number;
    }
}

TEST_F(mRegistryTest, SetValueWritesNothingItCannotWriteFaithfully) {
    // With the key missing SetValue fails quietly, and the store does not even create its file.
    SetValue(kTestKey, "v", "1", REG_SZ); // the key does not exist yet
    EXPECT_FALSE(fs::exists(hiveFile()));

    CreateKey(kTestKey);
    SetValue(kTestKey, "n", "5", REG_DWORD);
    // Each of these leaves the earlier 5 in place: text that is not wholly a number, or a number
    // outside 32 bits once rounded, such as 2147483647.5, which rounds to the even 2147483648.
    for (const char* bad : {"abc", "", "5x", "2147483647.5", "-2147483649", "1e10", "nan", "inf"}) {
        SetValue(kTestKey, "n", bad, REG_DWORD);
        EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "n").text, "5") << bad;
    }
    // 3e9 is past 2147483647 and is refused by the number overload as well.
    SetValue(kTestKey, "n", 3e9, REG_DWORD);
    EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "n").text, "5");

    // Neither overload writes any of these type codes, so the value never appears.
    for (int type : {0, 2, 3, 7, 11}) {
        SetValue(kTestKey, "other", "x", type);
        SetValue(kTestKey, "other", 1.0, type);
    }
    EXPECT_FALSE(Raw(kTestKey, "other").has_value());
}

TEST_F(mRegistryTest, SetValueStoresTextWithOneNul) {
    CreateKey(kTestKey);
    // Text is stored as type 1 with exactly one NUL appended.
    SetValue(kTestKey, "t", "Large", REG_SZ);
    EXPECT_EQ(Raw(kTestKey, "t")->data, std::string("Large\0", 6));
    EXPECT_EQ(Raw(kTestKey, "t")->type, 1u);
    // Line breaks, quotes, backslashes and non-ASCII letters survive the round trip through the
    // file's text form.
    SetValue(kTestKey, "t", "two\r\nlines \"and\" \\ é", REG_SZ);
    EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "t").text, "two\r\nlines \"and\" \\ é");
    // A whole number stored as text has no fractional part; 0.25 keeps its own.
    SetValue(kTestKey, "d", 1234.0, REG_SZ);
    EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "d").text, "1234");
    SetValue(kTestKey, "d", 0.25, REG_SZ);
    EXPECT_EQ(QueryValue(Root::CurrentUser, kTestKey, "d").text, "0.25");

    // DeleteValue removes only the named value; d stays.
    DeleteValue(kTestKey, "t");
    EXPECT_FALSE(QueryValue(Root::CurrentUser, kTestKey, "t").found);
    EXPECT_TRUE(QueryValue(Root::CurrentUser, kTestKey, "d").found);
}

TEST_F(mRegistryTest, WriteProgramValueCreatesTheKeyOnFirstUse) {
    EXPECT_FALSE(QueryValue(Root::CurrentUser, ProgramKey, "WIDTH").found);
    // An empty subkey writes into the program key itself, created here on first use; a named
    // subkey such as DSA is made below it.
    WriteProgramValue("", "WIDTH", "9585", REG_DWORD);
    WriteProgramValue("", "TOOLSIZE", "Small", REG_SZ);
    WriteProgramValue("DSA", "Backup", "/srv/backup/", REG_SZ);
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey, "WIDTH").text, "9585");
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey, "TOOLSIZE").text, "Small");
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey + "\\DSA", "Backup").text, "/srv/backup/");
    WriteProgramValue("", "WIDTH", "10000", REG_DWORD);
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey, "WIDTH").text, "10000");
    EXPECT_NE(ReadText(hiveFile()).find("[HKEY_CURRENT_USER\\" + ProgramKey + "]"),
              std::string::npos);
}

TEST_F(mRegistryTest, EnumValuesListsInStoredOrderAndEndsWithAnEmptyRow) {
    // The stale row shows that EnumValues clears the table even when the key is missing and it
    // returns false.
    ValueTable table{{"stale", "row"}};
    EXPECT_FALSE(EnumValues(Root::CurrentUser, ProgramKey + "\\DDA", table));
    EXPECT_TRUE(table.empty());

    const std::string key = ProgramKey + "\\DDA";
    PutRaw(key, "Zeta", 1, std::string("/z/\0", 4));
    PutRaw(key, "alpha", 1, std::string("/a/\0", 4));
    PutRaw(key, "Alpha", 1, std::string("/A/\0", 4));
    PutRaw(key, "no nul", 1, "/n/"); // left by hand: its last character is kept
    PutRaw(key, "long", 1, std::string(600, 'L') + '\0');
    // Rows come in the order written, not sorted, with alpha and Alpha kept apart; only a final
    // NUL is stripped, and one empty row ends the table.
    ASSERT_TRUE(EnumValues(Root::CurrentUser, key, table));
    const ValueTable expected = {{"Zeta", "/z/"},
                                 {"alpha", "/a/"},
                                 {"Alpha", "/A/"},
                                 {"no nul", "/n/"},
                                 {"long", std::string(600, 'L')},
                                 {"", ""}};
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table[i].name, expected[i].name) << i;
        EXPECT_EQ(table[i].data, expected[i].data) << i;
    }

    // A missing key returns false; once the key exists with no values, the table holds only the
    // empty end row.
    ASSERT_TRUE(EnumValues(Root::CurrentUser, ProgramKey + "\\DAA", table) == false);
    CreateKey(ProgramKey + "\\DAA");
    ASSERT_TRUE(EnumValues(Root::CurrentUser, ProgramKey + "\\DAA", table));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(table[0].name.empty() && table[0].data.empty());
}

TEST_F(mRegistryTest, GetAreaPathFindsTheAreaOfAnEntry) {
    WriteProgramValue("DAA", "Archive", "/srv/archive/", REG_SZ);
    WriteProgramValue("DAA", "archive", "/srv/lower case/", REG_SZ);
    WriteProgramValue("DAA", "No slash", "/srv/plain", REG_SZ);
    WriteProgramValue("DAA", "Two slashes", "/srv/two//", REG_SZ);
    WriteProgramValue("DAA", "Piped", "/srv/piped/|extra|more", REG_SZ);
    WriteProgramValue("DAA", "Space at end ", "/srv/space/", REG_SZ);
    WriteProgramValue("DSA", "Archive", "/srv/store/", REG_SZ);
    // An entry is a kind, a dash separator and a name: the kind picks the subkey, and the name
    // must match exactly, trailing space included. The stored text is cut at its first bar, so
    // /srv/piped/|extra|more gives /srv/piped/; anything unmatched gives empty text.
    const struct {
        const char* entry;
        const char* path;
    } cases[] = {
        {"DAA - Archive", "/srv/archive/"},
        {"DAA - archive", "/srv/lower case/"},
        {"DAA - ARCHIVE", ""},
        {"DAA - No slash", "/srv/plain"},
        {"DAA - Two slashes", "/srv/two//"},
        {"DAA - Piped", "/srv/piped/"},
        {"DAA - Space at end ", "/srv/space/"},
        {"DAA - Space at end", ""},
        {"DAA - Nobody", ""},
        {"DAA - ", ""},
        {"DSA - Archive", "/srv/store/"},
        {"DDA - Archive", ""}, // no DDA subkey at all
        {"XYZ - Archive", ""},
        {"DAA", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAreaPath(c.entry), c.path) << '"' << c.entry << '"';
}

TEST_F(mRegistryTest, JobAndLogFoldersAreMadeOnceThenReadBack) {
    const struct {
        std::string (*get)();
        const char* subkey;
        const char* leaf;
    } kinds[] = {{GetJobPath, "JOBPATH", "Jobs"}, {GetLogPath, "LOGPATH", "Logs"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.subkey);
        // The first call makes Documents/Kestrane/<leaf>/ under the test home, stores it as PATH
        // in the subkey and returns it with a trailing slash.
        const std::string expected = documents() + "/Kestrane/" + k.leaf + "/";
        EXPECT_EQ(k.get(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey + "\\" + k.subkey, "PATH").text,
                  expected);

        // The stored text is returned as it is; the disk is not looked at.
        fs::remove_all(documents() + "/Kestrane/" + k.leaf);
        // Later calls return the stored text without checking the disk, so the removed folder is
        // not made again.
        EXPECT_EQ(k.get(), expected);
        EXPECT_FALSE(fs::exists(expected));

        // A stored path is returned as written, and nothing is created for it.
        WriteProgramValue(k.subkey, "PATH", "/nowhere/at all", REG_SZ);
        EXPECT_EQ(k.get(), "/nowhere/at all");
        EXPECT_FALSE(fs::exists("/nowhere"));
    }
}

TEST_F(mRegistryTest, LogFolderFallsBackToTheDocumentsFolder) {
    // A file where the Kestrane folder should be: the folder cannot be made.
    fs::create_directories(documents());
    // With a file named Kestrane in the way, GetLogPath falls back to the Documents folder itself
    // and stores that.
    WriteText(documents() + "/Kestrane", "in the way");
    EXPECT_EQ(GetLogPath(), documents() + "/");
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey + "\\LOGPATH", "PATH").text,
              documents() + "/");
}

TEST_F(mRegistryTest, CreateFolderLevelsMakesEveryMissingLevel) {
    const std::string base = root() + "/";
    // Each missing level from base down to the target is made; a path that already exists also
    // returns true.
    EXPECT_TRUE(CreateFolderLevels(base, base + "one/two/three/"));
    EXPECT_TRUE(fs::is_directory(base + "one/two/three"));
    EXPECT_TRUE(CreateFolderLevels(base, base + "one/two/three/")); // existing: no error
    EXPECT_TRUE(CreateFolderLevels(base, base + "one/sibling/"));

    WriteText(base + "one/file", "x");
    // A level that is a file makes the call fail, and nothing is made below it.
    EXPECT_FALSE(CreateFolderLevels(base, base + "one/file/below/"));
    EXPECT_FALSE(fs::exists(base + "one/file/below"));
    EXPECT_TRUE(CreateFolderLevels(base, base + "names with spaces/-dash/é/"));
    EXPECT_TRUE(fs::is_directory(base + "names with spaces/-dash/é"));
}

// Several program values written in one go leave the file exactly as the
// same values written one by one would, from any starting file.
TEST_F(mRegistryTest, WritingValuesTogetherStoresWhatOneByOneWould) {
    // STATE appears twice so the later value must win, WIDTH must round 10500.5 to the even 10500,
    // and TOP and type 3 OTHER must be skipped by both ways of writing.
    const std::vector<ProgramValue> values = {
        {"VERSION", "1.0.0", REG_SZ},  {"STATE", "0", REG_DWORD},
        {"WIDTH", "10500.5", REG_DWORD}, {"TOP", "not a number", REG_DWORD},
        {"LEFT", "-15", REG_DWORD},    {"STATE", "2", REG_DWORD},
        {"OTHER", "x", 3},
    };
    const std::string hand = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\"
                             "Kestrane Explorer]\r\n\"WIDTH\"=dword:00000001\r\n\"Z\"=\"z\"\r\n";
    const std::string longValue = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\"
                                  "Kestrane Explorer]\r\n\"STATE\"=\"" + std::string(2000, 'x') +
                                  "\"\r\n";
    // Three starting files: none, one written by hand with an extra Z and a WIDTH to overwrite,
    // and one whose STATE is 2,000 characters of text.
    for (const std::string& start : {std::string(), hand, longValue}) {
        fs::remove_all(storeFolder());
        if (!start.empty()) {
            fs::create_directories(storeFolder());
            WriteText(hiveFile(), start);
        }
        for (const ProgramValue& v : values)
            WriteProgramValue("", v.name, v.value, v.type);
        const std::string oneByOne = ReadText(hiveFile());

        fs::remove_all(storeFolder());
        if (!start.empty()) {
            fs::create_directories(storeFolder());
            WriteText(hiveFile(), start);
        }
        // The batch must report Saved and leave the same bytes as the single writes from the same
        // starting file.
        EXPECT_EQ(WriteProgramValues(values), SaveResult::Saved);
        EXPECT_EQ(ReadText(hiveFile()), oneByOne);
    }
    // These reads see the file from the last start, where STATE's long text has become 2.
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey, "WIDTH").text, "10500");
    EXPECT_EQ(QueryValue(Root::CurrentUser, ProgramKey, "STATE").text, "2");
    EXPECT_FALSE(QueryValue(Root::CurrentUser, ProgramKey, "TOP").found);
    EXPECT_EQ(SettingsFilePath(), hiveFile());
}
