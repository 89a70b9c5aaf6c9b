// The JSON document: string literals that are valid JSON whatever bytes they
// hold, and a document closed by the end of the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "output/json_document.h"

TEST(JsonDocument, QuotedEscapesWhatJsonRequires) {
  struct {
    std::string text, literal;
  } cases[] = {
      {"", "\"\""},
      {"p(1)", "\"p(1)\""},
      {"\"it's\"", "\"\\\"it's\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
      {std::string("nul\0x\x1f", 6), "\"nul\\u0000x\\u001f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xff", "\"\\ufffd\""},
      {"\xc0\x80", "\"\\ufffd\\ufffd\""},            // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // surrogate
      {"a\xe2\x82", "\"a\\ufffd\""},                  // cut short at the end
      {"\xe2\x82z", "\"\\ufffdz\""},                  // cut short by a letter
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(json_document::quoted(c.text), c.literal) << c.text;
}

TEST(JsonDocument, QuotedIsValidJsonForAnyBytes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 500; ++round) {
    std::string bytes(64, '\0');
    for (char& b : bytes) b = static_cast<char>(byte(random));
    std::string literal = json_document::quoted(bytes);
    EXPECT_NO_THROW(nlohmann::json::parse(literal)) << literal;
  }
  std::string valid = "x \xc3\xa9 \"q\" \\ \xf0\x9f\x98\x80";
  EXPECT_EQ(nlohmann::json::parse(json_document::quoted(valid)).get<std::string>(), valid);
}

// In a child process: the document goes to standard output (here standard
// error, where the death test reads it); the messages added become its
// messages, the first line its error, and the exit status decides its
// result.
TEST(JsonDocumentDeath, FinishClosesTheDocument) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        json_document::start("zivor test");
        json_document::set_input({"a.lp"});
        json_document::add_witness("{\"Value\": [\"a\"]}");
        json_document::add_message("*** boom\n");
        json_document::add_message("second line\n");
        std::exit(json_document::finish(1));
      },
      ::testing::ExitedWithCode(1),
      ::testing::ContainsRegex("\"Input\": \\[\n    \"a.lp\"\n  \\],.*\"Witnesses\": \\[\n"
                               "\\{\"Value\": \\[\"a\"\\]\\}\n.*\"Result\": \"UNKNOWN\",\n"
                               "  \"Error\": \"\\*\\*\\* boom\",.*\"Messages\": \\[\n"
                               "    \"\\*\\*\\* boom\",\n    \"second line\"\n  \\]\n\\}\n$"));
  EXPECT_EXIT(
      {
        dup2(2, 1);
        json_document::start("zivor test");
        json_document::set_verdict(false, 0);
        std::exit(json_document::finish(0));
      },
      ::testing::ExitedWithCode(0),
      ::testing::ContainsRegex("\"Input\": \\[\\],.*\"Result\": \"UNSATISFIABLE\",\n  \"Models\": "
                               "\\{\n    \"Number\": 0,\n    \"More\": \"no\"\n  \\}"));
}
