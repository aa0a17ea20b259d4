#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/data/DataError.h"
#include "engine/data/JsonMerge.h"
#include "engine/data/JsonText.h"

namespace {

using hd::JsonText;

std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "1") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

std::string Repeat(const std::string& part, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += part;
    return s;
}

TEST(JsonText, RefusesDeepNestingAndRepeatedKeysNamingThePath) {
    struct Case {
        const char* name;
        std::string text;
        std::string path;  // the path the error names
        const char* message;
    } cases[] = {
        {"an array 100000 deep", Nested(100000, "[", "]"), Repeat("/0", 100),
         "nested deeper than 100 levels"},
        {"objects 150 deep", Nested(150, "{\"a\": ", "}"), Repeat("/a", 100),
         "nested deeper than 100 levels"},
        {"deep below a later element", R"({"list": [1, 2, )" + Nested(120, "[", "]") + "]}",
         "/list/2" + Repeat("/0", 98), "nested deeper"},
        {"a key twice", R"({"name": "A", "components": [], "components": [{"class": "X"}]})", "/components",
         "key \"components\" given twice in one object"},
        {"a key twice in a nested object", R"({"children": [{"n": 1}, {"n": 2, "n": 3}]})", "/children/1/n",
         "given twice"},
        {"cut short", R"({"children": [{"n": 1})", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            JsonText::Parse(c.text, "templates/x.json");
            ADD_FAILURE() << "accepted";
        } catch (const hd::DataError& e) {
            EXPECT_EQ(e.File(), "templates/x.json");
            EXPECT_EQ(e.JsonPath().substr(0, c.path.size()), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(JsonText, AcceptsWhatContentIsMadeOf) {
    // The deepest nesting allowed, a key reused in sibling objects, comments.
    EXPECT_EQ(JsonText::Parse(Nested(100, "[", "]"), "f.json").dump(), Nested(100, "[", "]"));
    const auto j = JsonText::Parse("// a note\n[{\"a\": 1}, {\"a\": 2, \"b\": {\"a\": 3}}]", "f.json");
    EXPECT_EQ(j[1]["b"]["a"], 3);
    // Every kind of value lands where the text puts it.
    const char* mixed =
        R"({"f": -1.5e-3, "u": 18446744073709551615, "i": -7, "s": "a\"\u00e9", "n": null, "b": [true, false],
            "e": {}, "ea": [], "x": [[{}], {"k": [1, {"z": 2}]}, "t"]})";
    EXPECT_EQ(JsonText::Parse(mixed, "f.json"), nlohmann::json::parse(mixed));
    EXPECT_EQ(JsonText::Parse("7", "f.json"), 7);
    // Code's own text: the last of a repeated key counts.
    EXPECT_EQ(JsonText::Parse(R"({"a": 1, "a": {"b": 2}})", "f.json", JsonText::Keys::LastWins),
              nlohmann::json::parse(R"({"a": {"b": 2}})"));
}

// The text of a tree with the kind of every value (a whole number read as unsigned or signed).
std::string Kinds(const nlohmann::json& j) {
    std::string out = std::to_string(static_cast<int>(j.type())) + ":";
    if (j.is_structured()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            out += (j.is_object() ? it.key() : std::string()) + "(" + Kinds(*it) + ")";
        return out;
    }
    return out + j.dump();
}

// Whatever path the text takes through the reader, it builds what the JSON parser builds (same
// kinds of number included) or refuses what that parser refuses.
TEST(JsonText, ReadsAsTheJsonParserDoes) {
    const std::string cases[] = {
        "0",
        "-0",
        "7",
        "-7",
        "1e5",
        "1E+2",
        "-1.5e-3",
        "0.1",
        "1e-400",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "[0.30000000000000004]",
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u00e9\ud83d\ude00")",
        "\"\xc3\xa9\"",
        "\xef\xbb\xbf{\"a\": 1}",
        "/* a */ [1, /* b */ 2] // c",
        "// c\r[1]",
        "[1, 2]/**/",
        "{\"a\": {\"b\": [[], {}]}}",
        " \t\n\r1 ",
        // Refused.
        "",
        "01",
        "1.",
        "-",
        "+1",
        ".5",
        "1e",
        "[1,]",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "tru",
        "nul",
        "/* open",
        "/ 1",
        "[1] x",
        "\"\x01\"",
        R"("\x")",
        R"("\ud800")",
        "\"\xff\"",
        "\"open",
        "[1 2]",
        "1e400",
        "[",
        "{\"a\": 1}}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        nlohmann::json want;
        bool valid = true;
        try {
            want = nlohmann::json::parse(text, nullptr, true, true);
        } catch (const nlohmann::json::exception&) {
            valid = false;
        }
        try {
            const nlohmann::json got = JsonText::Parse(text, "f.json");
            EXPECT_TRUE(valid) << "accepted";
            EXPECT_EQ(Kinds(got), Kinds(want));
        } catch (const hd::DataError& e) {
            EXPECT_FALSE(valid) << e.what();
            EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonText, EveryContentFileReadsAsTheJsonParserDoes) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(HD_SOURCE_DIR) + "/data")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(Kinds(JsonText::Parse(text, "f.json")),
                  Kinds(nlohmann::json::parse(text, nullptr, true, true)))
            << e.path();
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(JsonMerge, NestingBuiltPastTheLimitIsADataErrorNamingTheFile) {
    nlohmann::json deep = 1;
    for (int i = 0; i < 200; ++i) deep = nlohmann::json{{"a", deep}};
    try {
        hd::MergeTemplateJson(deep, deep, "templates/deep.json");
        ADD_FAILURE() << "merged";
    } catch (const hd::DataError& e) {
        EXPECT_EQ(e.File(), "templates/deep.json");
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

TEST(JsonMerge, ObjectsByKeyChildrenByNameComponentsByClass) {
    using nlohmann::json;
    struct Case {
        const char *base, *over, *merged;
    } cases[] = {
        {R"({"a": 1, "o": {"x": 1, "y": 2}})", R"({"a": 2, "o": {"y": 3}, "b": [1]})",
         R"({"a": 2, "b": [1], "o": {"x": 1, "y": 3}})"},
        // A name given twice in `over` merges into the child the first one added.
        {R"({"children": [{"name": "g", "p": 1}]})",
         R"({"children": [{"name": "g", "q": 2}, {"name": "n", "r": 1}, {"name": "n", "s": 2}]})",
         R"({"children": [{"name": "g", "p": 1, "q": 2}, {"name": "n", "r": 1, "s": 2}]})"},
        {R"({"components": [{"class": "C", "v": 1, "w": {"k": 1}}]})",
         R"({"components": [{"class": "C", "w": {"j": 2}}, {"class": "D"}, {"v": 3}]})",
         R"({"components": [{"class": "C", "v": 1, "w": {"j": 2, "k": 1}}, {"class": "D"}, {"v": 3}]})"},
        // Unlike kinds replace.
        {R"({"o": {"x": 1}, "children": {"x": 1}})", R"({"o": [1], "children": [{"name": "c"}]})",
         R"({"children": [{"name": "c"}], "o": [1]})"},
    };
    for (const Case& c : cases) {
        const json base = json::parse(c.base), over = json::parse(c.over), want = json::parse(c.merged);
        EXPECT_EQ(hd::MergeTemplateJson(base, over), want) << c.over;
        EXPECT_EQ(over, json::parse(c.over)) << "the copying merge changed what it was given";
        EXPECT_EQ(hd::MergeTemplateJson(base, json(over)), want) << c.over;
        EXPECT_EQ(base, json::parse(c.base));
    }
}

}  // namespace
