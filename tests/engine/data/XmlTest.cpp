/*
 * Checks that XML text and files become a tree of elements with names, attributes and children,
 * and that broken input gives an empty optional. The broken texts share one parameterized test;
 * the others walk the returned tree to check order, decoding and lookup. Text, comments, CDATA and
 * processing instructions leave no trace in the children. Nesting is tried at kMaxXmlDepth, which
 * must parse, and at one level more, which must not.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/data/Xml.h"

namespace engine {
namespace {

using namespace std::string_literals;

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

// All start tags come first and then as many end tags, so 2 gives <n><n></n></n> and 0 gives an
// empty string.
std::string nestedElements(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "<n>";
  }
  for (int i = 0; i < depth; ++i) {
    text += "</n>";
  }
  return text;
}

// Names of the direct children only, in their stored order; grandchildren are not visited.
std::vector<std::string> childNames(const XmlElement& element) {
  std::vector<std::string> names;
  for (const auto& child : element.children) {
    names.push_back(child.name);
  }
  return names;
}

// Holds a std::string so that the NUL bytes in some cases count as part of the text.
struct BrokenXml {
  std::string_view label;
  std::string text;
};

// Failure messages show the short label instead of raw bytes or 100000 nested tags.
void PrintTo(const BrokenXml& c, std::ostream* out) { *out << c.label; }

class ParseXmlRefuses : public ::testing::TestWithParam<BrokenXml> {};

TEST_P(ParseXmlRefuses, BrokenDocument) { EXPECT_EQ(parseXml(GetParam().text), std::nullopt); }

// The s suffix keeps the bytes after a NUL; without it NulThenGarbage would be just <scale/>,
// which parses. FarTooDeep shows that the limit also holds for input that could exhaust the stack
// of a parser with unchecked recursion.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParseXmlRefuses,
    ::testing::Values(
        BrokenXml{"Empty", ""}, BrokenXml{"OnlyText", "C D E F G"},
        BrokenXml{"OnlyDeclarationAndComment", "<?xml version=\"1.0\"?><!-- nothing -->"},
        BrokenXml{"Truncated", "<scale name=\"C maj"}, BrokenXml{"TruncatedAfterStartTag", "<scale><note/>"},
        BrokenXml{"MismatchedTags", "<scale><note></scale></note>"},
        BrokenXml{"UnclosedChild", "<scale><note degree=\"1\"></scale>"},
        BrokenXml{"ExtraEndTag", "<scale></scale></lesson>"}, BrokenXml{"UnquotedAttribute", "<note degree=1/>"},
        BrokenXml{"SpaceBeforeName", "< note/>"}, BrokenXml{"BinaryGarbage", "\xff\xfe\x01\0<\x80\x81>\x02"s},
        BrokenXml{"NulThenGarbage", "<scale/>\0<<<"s}, BrokenXml{"NulInsideText", "<scale>C\0D</scale>"s},
        BrokenXml{"TooDeep", nestedElements(kMaxXmlDepth + 1)}, BrokenXml{"FarTooDeep", nestedElements(100000)}),
    [](const auto& c) { return std::string{c.param.label}; });

TEST(ParseXml, KeepsAttributesInDocumentOrderDecoded) {
  const auto root =
      parseXml(R"(<note pitch="C#" label="&lt;root&gt; &amp; &quot;one&quot;" octave="4" fret="&#51;"/>)");

  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->name, "note");
  // Comparing whole vectors of pairs checks order as well as content. The entities arrive decoded:
  // &#51; is the character with code 51, the digit 3.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"pitch", "C#"}, {"label", "<root> & \"one\""}, {"octave", "4"}, {"fret", "3"}};
  EXPECT_EQ(root->attributes, expected);
}

TEST(ParseXml, AttributeLooksUpByName) {
  const auto root = parseXml(R"(<note pitch="C" empty="" />)");

  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->attribute("pitch"), "C");
  // An attribute that is present but empty gives an empty string, while a missing one gives no
  // value; callers can tell the two apart.
  EXPECT_EQ(root->attribute("empty"), "");
  EXPECT_EQ(root->attribute("octave"), std::nullopt);
  // Names match by case, so Pitch does not find pitch.
  EXPECT_EQ(root->attribute("Pitch"), std::nullopt);
}

TEST(ParseXml, ChildrenAreElementsInOrderWithoutTextOrComments) {
  const auto root = parseXml("<scale>text<c/><!-- note --><d><e/></d><![CDATA[x]]><?pi data?><f/>tail</scale>");

  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(childNames(*root), (std::vector<std::string>{"c", "d", "f"}));
  // children[1] is d. Its child e is found here and not among the root's children, so the levels
  // stay apart.
  EXPECT_EQ(childNames(root->children[1]), std::vector<std::string>{"e"});
  EXPECT_TRUE(root->children[0].children.empty());
}

// A second element at the top level is ignored, not refused, unlike the stray end tag among the
// broken cases.
TEST(ParseXml, ReturnsTheFirstTopLevelElement) {
  const auto root = parseXml("<?xml version=\"1.0\"?>\n<!-- header -->\n<first/><second/>");

  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->name, "first");
}

TEST(ParseXml, AcceptsTheDeepestAllowedNesting) {
  auto element = parseXml(nestedElements(kMaxXmlDepth));

  ASSERT_TRUE(element.has_value());
  // The root counts as level 1, and each step down to the first child adds one.
  int depth = 1;
  // Points into the tree that element owns, so element has to stay alive and unchanged during the
  // walk.
  const XmlElement* current = &*element;
  while (!current->children.empty()) {
    current = &current->children.front();
    ++depth;
  }
  EXPECT_EQ(depth, kMaxXmlDepth);
}

TEST(XmlFile, LoadsAFixture) {
  const auto scale = loadXmlFile(dataDir / "scale.xml");

  ASSERT_TRUE(scale.has_value());
  EXPECT_EQ(scale->name, "scale");
  EXPECT_EQ(scale->attribute("title"), "Do & R\xC3\xA9");
  // Asserted, not just expected, because the next lines index the second and third child.
  ASSERT_EQ(childNames(*scale), (std::vector<std::string>{"note", "note", "note"}));
  EXPECT_EQ(scale->children[1].attribute("pitch"), "D");
  ASSERT_EQ(scale->children[2].children.size(), 1u);
  EXPECT_EQ(scale->children[2].children[0].attribute("fret"), "2");
}

// A file that cannot be found and one that does not parse give the same empty result, so the
// caller cannot tell which it was.
TEST(XmlFile, MissingOrBrokenFileIsNullopt) {
  EXPECT_EQ(loadXmlFile(dataDir / "missing.xml"), std::nullopt);
  EXPECT_EQ(loadXmlFile(dataDir / "unclosed.xml"), std::nullopt);
}

}  // namespace
}  // namespace engine
