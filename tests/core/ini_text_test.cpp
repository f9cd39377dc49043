// The settings file's text: which files may be read and rewritten, how values read, and edits that
// keep every other line.
#include <gtest/gtest.h>

#include "settings/ini_text.h"

namespace tavilo {
namespace {

std::string valueOf(const std::string& line) {
  const auto ini = IniText::parse("[Com]\n" + line + "\n");
  if (!ini) return "<does not parse>";
  return ini->value("Com", "K").value_or("<absent>");
}

TEST(IniText, FilesThatParseAndFilesThatDoNot) {
  const std::pair<const char*, std::string> parse[] = {
      {"empty", ""},
      {"comments and blank lines", "; a comment\n# another\n\n   \n[Com]\nComPort=1\n"},
      {"spaces around the key", "[Com]\n  ComPort = 2 \n"},
      {"a byte-order mark", "\xEF\xBB\xBF[Com]\nComPort=1\n"},
      {"Windows line endings", "[Com]\r\nComPort=1\r\n"},
      {"no final line ending", "[Com]\nComPort=1"},
      {"keys before any section", "Lonely=1\n[Com]\n"},
      {"UTF-8 text", "[Ports]\nCOM1=/dev/serial/by-id/usb-\xC3\xBC\xE2\x82\xAC\xF0\x9F\x93\xBB\n"},
      {"a value with '=' and brackets", "[Com]\nK=a=b[c]\n"},
  };
  for (const auto& [what, text] : parse) EXPECT_TRUE(IniText::parse(text)) << what;

  const std::pair<const char*, std::string> refused[] = {
      {"a section header without its bracket", "; mine\n[Com\nComPort=1\n"},
      {"an empty section name", "[]\n"},
      {"a line that is no key=value", "[Com]\nComPort\n"},
      {"an empty key", "[Com]\n=1\n"},
      {"a NUL byte", std::string("[Com]\nK=a\0b\n", 12)},
      {"a byte that is never UTF-8", "[Com]\nK=\xFF\n"},
      {"an overlong form", "[Com]\nK=\xC0\x80\n"},
      {"a surrogate", "[Com]\nK=\xED\xA0\x80\n"},
      {"a cut sequence at the end", "[Com]\nK=\xE2\x82"},
      {"a value continued on the next line", "[Com]\nK=abc\\\nmore\n"},
      {"random bytes", std::string("\x13\x9A\xC4[\x00\x7F=", 8)},
  };
  for (const auto& [what, text] : refused) EXPECT_FALSE(IniText::parse(text)) << what;
}

TEST(IniText, ValuesReadAsTextTheWayQtWritesThem) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"K=\"9600,n,8,1\"", "9600,n,8,1"},
      {"K=9600,n,8,1", "9600,n,8,1"},
      {"K=9600, n , 8, 1", "9600,n,8,1"},
      {"K=  spaced  ", "spaced"},
      {"K=a b", "a b"},
      {"K=\" lead\"", " lead"},
      {"K=\"x\\ty\"", "x\ty"},
      {"K=x\\ty", "x\ty"},
      {"K=q\\\"uote", "q\"uote"},
      {"K=back\\\\slash", "back\\slash"},
      {"K=\\x41\\x3a", "A:"},
      {"K=\\x1ctl", "\x1c" "tl"},
      {"K=\\101", "A"},
      {"K=@@x", "@x"},
      {"K=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6)", "@Variant(\0\0\0\x7f\0\0\0\x6)"s},
      {"K=@ByteArray(abc)", "@ByteArray(abc)"},
      {"K=a;b", "a"},
      {"K=\"semi;colon\"", "semi;colon"},
      {"K=\"a\" \"b\"", "ab"},
      {"K=\xC3\xBCmlaut", "\xC3\xBCmlaut"},
      {"K=", ""},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(valueOf(line), value) << line;
}

TEST(IniText, TheLastKeyOfItsSectionCountsAndOtherSectionsDoNot) {
  const auto ini = IniText::parse("[Com]\nK=1\n[Win]\nK=2\n[Com]\nK=3\nOther=4\n");
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->value("Com", "K"), "3");
  EXPECT_EQ(ini->value("Win", "K"), "2");
  EXPECT_EQ(ini->value("Ports", "K"), std::nullopt);
  EXPECT_EQ(ini->value("Com", "k"), std::nullopt) << "keys are case-sensitive";
}

struct Edit {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(IniText, AnEditKeepsEveryOtherByte) {
  const Edit edits[] = {
      {"a value replaced in place", "; mine\n[Com]\nComPort = 1 ; note\nSettings=x\n\n[Ports]\nCOM1=/dev/ttyUSB0\n",
       "Com", "ComPort", "2", "; mine\n[Com]\nComPort = 2\nSettings=x\n\n[Ports]\nCOM1=/dev/ttyUSB0\n"},
      {"a key added after the section's last one", "[Com]\nComPort=1\n; tail comment\n[Ports]\n", "Com", "Settings",
       "9600,n,8,1", "[Com]\nComPort=1\nSettings=\"9600,n,8,1\"\n; tail comment\n[Ports]\n"},
      {"a key added to an empty section", "[Win]\n# nothing yet\n", "Win", "Top", "1", "[Win]\nTop=1\n# nothing yet\n"},
      {"a section added at the end", "[Ports]\nCOM1=/dev/ttyUSB0", "Win", "Min", "0",
       "[Ports]\nCOM1=/dev/ttyUSB0\n\n[Win]\nMin=0\n"},
      {"the first section of an empty file", "", "Com", "ComPort", "1", "[Com]\nComPort=1\n"},
      {"Windows line endings kept", "[Com]\r\nComPort=1\r\n", "Com", "Settings", "4800,n,8,1",
       "[Com]\r\nComPort=1\r\nSettings=\"4800,n,8,1\"\r\n"},
      {"the last of two keys", "[Com]\nK=1\n[Com]\nK=2\n", "Com", "K", "3", "[Com]\nK=1\n[Com]\nK=3\n"},
      {"a last line without ending", "[Com]\nComPort=1", "Com", "Settings", "x", "[Com]\nComPort=1\nSettings=x\n"},
      {"a last line ending in a lone CR", "[Com]\r\nComPort=1\r", "Com", "Settings", "x",
       "[Com]\r\nComPort=1\r\r\nSettings=x\r\n"},
  };
  for (const Edit& e : edits) {
    auto ini = IniText::parse(e.before);
    ASSERT_TRUE(ini) << e.what;
    ini->set(e.section, e.key, e.value);
    EXPECT_EQ(ini->text(), e.after) << e.what;
    EXPECT_EQ(ini->value(e.section, e.key), e.value) << e.what;
    EXPECT_TRUE(IniText::parse(ini->text())) << e.what;
  }
}

TEST(IniText, EveryValueReadsBackAsItWasSaved) {
  const std::string values[] = {
      "9600,n,8,1", "", " lead", "trail ", "@at", "@@two", "q\"uote", "back\\slash", "semi;colon", "hash#x",
      "eq=x", "tab\tx", "nl\nx", "cr\rx", "\xC3\xBCmlaut", "[br]", "a b", "x,", "\x01" "abc", "\x1f" "9", "\x7f",
      std::string(100000, '1'), "\"", "\\", "\\x41", "a\\", ";", ",", "=", "@Variant(x)",
  };
  for (const std::string& v : values) {
    auto ini = IniText::parse("[Com]\n");
    ASSERT_TRUE(ini);
    ini->set("Com", "Settings", v);
    const auto again = IniText::parse(ini->text());
    ASSERT_TRUE(again) << v;
    EXPECT_EQ(again->value("Com", "Settings"), v) << ini->text();
  }
}

TEST(IniText, BytesThatAreNoUtf8AreEscapedSoTheFileStaysOneThatParses) {
  for (const std::string value : {"caf\xE9", "\xFF\xFE", "\xE2\x82", "ok \xC3\xA9 \xC3"}) {
    auto ini = IniText::parse("");
    ASSERT_TRUE(ini);
    ini->set("Com", "Settings", value);
    EXPECT_TRUE(IniText::parse(ini->text())) << ini->text();
  }
}

TEST(IniText, ValuesAreEscapedAsQtEscapesThem) {
  // What QSettings writes for these strings, so that files stay readable by earlier versions too.
  const std::pair<const char*, const char*> cases[] = {
      {"9600,n,8,1", "\"9600,n,8,1\""}, {"plain", "plain"},   {" lead", "\" lead\""},     {"@at", "@@at"},
      {"@@two", "@@@two"},              {"q\"uote", "q\\\"uote"}, {"back\\slash", "back\\\\slash"},
      {"semi;colon", "\"semi;colon\""}, {"hash#x", "hash#x"},   {"eq=x", "\"eq=x\""},      {"tab\tx", "tab\\tx"},
      {"nl\nx", "nl\\nx"},              {"a b", "a b"},          {"x,", "\"x,\""},
  };
  for (const auto& [value, written] : cases) EXPECT_EQ(iniEscapedValue(value), written) << value;
}

}  // namespace
}  // namespace tavilo
