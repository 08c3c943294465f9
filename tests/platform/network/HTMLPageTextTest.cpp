/*
 * Checks that HTMLPageText::fromHTML turns HTML into a trimmed title and a list of typed text
 * blocks, each carrying the byte ranges and hrefs of its links. A table of small pages pins the
 * exact output. A table of oversized or malformed inputs checks only the size bounds and that
 * every string stays valid UTF-8. Single tests cover the attribute cap, the deadline, where
 * libxml2 messages go and the truncation flag. The bounds come from the class's own kMaximum
 * constants, so the tests follow them if they change.
 */
#include "platform/network/HTMLPageText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"

// Blocks print as their kind and text in failure messages.
void PrintTo(const HTMLPageText::Block& block, std::ostream* out) {
  *out << static_cast<int>(block.kind) << ":\"" << block.text << "\"";
  // Each link prints as location+length and href, so a wrong byte offset shows directly in a
  // failed comparison.
  for (const auto& link : block.links) *out << " [" << link.location << "+" << link.length << " " << link.href << "]";
}

namespace {

using Kind = HTMLPageText::BlockKind;
using Blocks = std::vector<HTMLPageText::Block>;

// One page. name becomes the test's suffix, so it must stay a valid gtest name. charset is the
// reply's charset passed to fromHTML, and is empty when the reply gave none.
struct PageCase {
  const char* name;
  std::string html;
  std::string charset;
  std::string title;
  Blocks blocks;
};

class HTMLPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(HTMLPages, GiveTheTitleAndTheBodyTextInBlocks) {
  const PageCase& c = GetParam();
  // The charset argument decodes a page that declares none, as in CharsetOfTheReply. With it
  // empty, a meta charset in the page is used (DeclaredGBK), or the bytes are taken as UTF-8. An
  // unknown name leaves bytes that are already valid UTF-8 unchanged.
  HTMLPageText page = HTMLPageText::fromHTML(c.html, c.charset);
  // The title is trimmed and its inner runs of spaces collapse: " A  page " becomes "A page".
  EXPECT_EQ(page.title(), c.title);
  // Link ranges are byte offsets into the block's collapsed text and leave out the spaces at the
  // anchor's edges. In LinksWithTheirHrefs, "See " is 4 bytes and "the file" is 8, giving {4, 8}.
  // "top" starts after the 25 bytes of "See the file now, plain, ". The <a> without href adds no
  // range.
  EXPECT_EQ(page.blocks(), c.blocks);
  // Every page here is small, so none may come back truncated.
  EXPECT_FALSE(page.isTruncated());
}

// In Structure, the three <br> after "break" leave one blank line, not two, so breaks are capped
// at two newlines in a row. In PreformattedKeepsSpacesAndLines, the newline right after <pre> is
// dropped, CR LF becomes LF, the leading tab becomes eight spaces, and trailing spaces and the
// last newline are trimmed. Its link then sits at 24 = 8 bytes of "  int x;" + 2 newlines + 8
// spaces + 6 bytes of "x  =  ". A link around two blocks gives a range in each.
INSTANTIATE_TEST_SUITE_P(
    Pages, HTMLPages,
    ::testing::Values(
        PageCase{"Structure",
                 "<html><head><title> A  page </title></head><body><h1>Head</h1><p>One <b>bold</b>\n word.</p>"
                 "<ul><li>first</li><li>second</li></ul><p>line<br>break<br><br><br>gap</p></body></html>",
                 "",
                 "A page",
                 {{Kind::Heading, "Head"},
                  {Kind::Paragraph, "One bold word."},
                  {Kind::ListItem, "first"},
                  {Kind::ListItem, "second"},
                  {Kind::Paragraph, "line\nbreak\n\ngap"}}},
        PageCase{"ScriptsStylesAndCommentsAreSkipped",
                 "<head><style>p{color:red}</style><script>var t='<p>no</p>';</script></head>"
                 "<body><script>alert(1)</script><!-- hidden --><noscript>off</noscript><div>shown</div></body>",
                 "",
                 "",
                 {{Kind::Paragraph, "shown"}}},
        PageCase{"Entities",
                 "<p>a &amp; b &lt;c&gt; &#x767e;&nbsp;d</p>",
                 "",
                 "",
                 {{Kind::Paragraph,
                   "a & b <c> \xe7\x99\xbe\xc2\xa0"
                   "d"}}},
        PageCase{"NoBody", "<title>Only a title</title>", "", "Only a title", {}},
        PageCase{"BareText", "just text", "", "", {{Kind::Paragraph, "just text"}}}, PageCase{"Empty", "", "", "", {}},
        PageCase{"UTF8WithoutDeclaration",
                 "<title>\xe7\x99\xbe\xe5\xba\xa6</title><p>\xe7\xbd\x91</p>",
                 "",
                 "\xe7\x99\xbe\xe5\xba\xa6",
                 {{Kind::Paragraph, "\xe7\xbd\x91"}}},
        PageCase{"DeclaredGBK",
                 "<meta charset=\"gbk\"><title>\xb0\xd9</title><p>x</p>",
                 "",
                 "\xe7\x99\xbe",
                 {{Kind::Paragraph, "x"}}},
        PageCase{"CharsetOfTheReply", "<p>\xb0\xd9</p>", "GBK", "", {{Kind::Paragraph, "\xe7\x99\xbe"}}},
        PageCase{"LinksWithTheirHrefs",
                 "<p>See <a href=\"/a.mkv\"> the <b>file</b> </a>now, <a>plain</a>, <a href=\"#top\">top</a>.</p>",
                 "",
                 "",
                 {{Kind::Paragraph, "See the file now, plain, top.", {{4, 8, "/a.mkv"}, {25, 3, "#top"}}}}},
        PageCase{"ALinkAcrossBlocks",
                 "<a href=\"u\"><p>one</p><p>\xe7\x99\xbe</p></a>",
                 "",
                 "",
                 {{Kind::Paragraph, "one", {{0, 3, "u"}}}, {Kind::Paragraph, "\xe7\x99\xbe", {{0, 3, "u"}}}}},
        PageCase{"TableCellsApart",
                 "<table><tr><th>\xe6\xa0\xbc\xe5\xbc\x8f</th><td>mkv</td></tr><tr><td>size</td><td>1 GB</td></tr>"
                 "</table>",
                 "",
                 "",
                 {{Kind::TableRow, "\xe6\xa0\xbc\xe5\xbc\x8f mkv"}, {Kind::TableRow, "size 1 GB"}}},
        PageCase{"PreformattedKeepsSpacesAndLines",
                 "<pre>\n  int x;\r\n\n\tx  =  <a href=\"y\">y</a>;   \n</pre><p>after  this</p>",
                 "",
                 "",
                 {{Kind::Preformatted, "  int x;\n\n        x  =  y;", {{24, 1, "y"}}}, {Kind::Paragraph, "after this"}}},
        PageCase{"BlocksInsidePreStayPreformatted",
                 "<pre>a  b<div><h2>g  h</h2></div></pre>",
                 "",
                 "",
                 {{Kind::Preformatted, "a  b"}, {Kind::Preformatted, "g  h"}}},
        PageCase{"HiddenAndDisplayNoneAreNotShown",
                 "<p hidden>h</p><div style=\"color: red; DISPLAY : None !important\">d</div>"
                 "<p style=\"display:block\">shown</p><span style=\"display: none\">s</span>",
                 "",
                 "",
                 {{Kind::Paragraph, "shown"}}},
        PageCase{"BlankBlocksAreNone",
                 "<div><p> </p><p>&nbsp;</p><div>\xe3\x80\x80\xe2\x80\x8b</div><p><img src=\"x\"><br></p></div>"
                 "<p>first</p>",
                 "",
                 "",
                 {{Kind::Paragraph, "first"}}},
        PageCase{"UnknownCharsetOfTheReply",
                 "<p>\xe7\x99\xbe</p>",
                 "no-such-charset",
                 "",
                 {{Kind::Paragraph, "\xe7\x99\xbe"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Reserves the full size once, so the large repeats of up to 200000 copies do not reallocate as
// they grow.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// An input checked only against its bounds; its exact text is not pinned.
struct HostileCase {
  const char* name;
  std::string html;
};

class HostileHTML : public ::testing::TestWithParam<HostileCase> {};

// Whatever the input, the title and each block must be valid UTF-8 and within the size limits, and
// no block may be empty.
TEST_P(HostileHTML, StaysWithinItsBoundsAsUTF8) {
  HTMLPageText page = HTMLPageText::fromHTML(GetParam().html);
  EXPECT_TRUE(NSString::isValidUTF8(page.title()));
  EXPECT_LE(page.title().size(), HTMLPageText::kMaximumTitleSize);
  EXPECT_LE(page.blocks().size(), HTMLPageText::kMaximumBlocks);
  // Sums the bytes of every block, because kMaximumTextSize is checked against the page's total,
  // not against one block.
  std::size_t text = 0;
  for (const auto& block : page.blocks()) {
    EXPECT_TRUE(NSString::isValidUTF8(block.text));
    EXPECT_FALSE(block.text.empty());
    text += block.text.size();
  }
  EXPECT_LE(text, HTMLPageText::kMaximumTextSize);
}

// OverTheInputLimit repeats the 8-byte "<p>x</p>" kMaximumInputSize / 8 + 1 times, so for any
// limit k its length (k/8 + 1) * 8 is 1 to 8 bytes over k. NulBytes passes an explicit length of
// 15 so both embedded NUL bytes stay in the string. DeepNesting and DeepInlineNesting open their
// tags and never close any.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileHTML,
    ::testing::Values(HostileCase{"DeepNesting", repeated("<div>", 200000) + "deep"},
                      HostileCase{"DeepInlineNesting", repeated("<b><i>", 100000) + "deep"},
                      HostileCase{"HugeText", "<p>" + repeated("\xe7\x99\xbe word ", 200000)},
                      HostileCase{"HugeTitle", "<title>" + repeated("\xe7\x99\xbe", 100000) + "</title>"},
                      HostileCase{"ManyBlocks", repeated("<p>x</p>", 50000)},
                      HostileCase{"InvalidUTF8", "<title>\xff\xfe\xc3</title><p>\x80\xe7\x99</p>"},
                      HostileCase{"UndecodedBytesAfterAnAmpersand",
                                  "<meta chUrset=\"gbk\"><title>P&\xc3\xd0\x8b\x96\x8b\x95"
                                  "e><p>\xb6\xc8</p>"},
                      HostileCase{"NulBytes", std::string("<p>a\0b</p>\0<p>c", 15)},
                      HostileCase{"OverTheInputLimit", repeated("<p>x</p>", HTMLPageText::kMaximumInputSize / 8 + 1)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Gives count attributes with distinct names a0, a1, ..., so none repeats an earlier one and only
// their number is tested.
std::string attributes(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=1";
  return text;
}

// The parser checks each attribute against the ones before it: one element
// with many stops the input there, so the parse ends with what came before.
TEST(HTMLPageText, AnElementWithManyAttributesEndsThePageThere) {
  struct Case {
    const char* name;
    std::size_t count;
    bool cut;
  };
  // AtTheCap stays at kMaximumAttributes / 2 and still parses whole. With 40000 or 900000
  // attributes, the page is cut at the <div>: only "before" is kept and isTruncated is set.
  for (const Case& c : {Case{"Few", 20, false}, Case{"AtTheCap", HTMLPageText::kMaximumAttributes / 2, false},
                        Case{"Many", 40000, true}, Case{"AnEightMegabytePage", 900000, true}}) {
    std::string html = "<p>before</p><div" + attributes(c.count) + ">inside</div><p>after</p>";
    HTMLPageText page = HTMLPageText::fromHTML(html);
    EXPECT_EQ(page.isTruncated(), c.cut) << c.name;
    Blocks shown = c.cut ? Blocks{{Kind::Paragraph, "before"}}
                         : Blocks{{Kind::Paragraph, "before"}, {Kind::Paragraph, "inside"}, {Kind::Paragraph, "after"}};
    EXPECT_EQ(page.blocks(), shown) << c.name;
  }
}

TEST(HTMLPageText, APassedDeadlineReadsNothing) {
  // The deadline is taken before the call, so it is already past when parsing starts. Not even the
  // title is read; the page is only marked truncated.
  HTMLPageText page = HTMLPageText::fromHTML("<title>Late</title><p>text</p>", "", std::chrono::steady_clock::now());
  EXPECT_TRUE(page.isTruncated());
  EXPECT_EQ(page.title(), "");
  EXPECT_TRUE(page.blocks().empty());
}

// libxml2 reports a page it cannot decode on stderr unless told otherwise.
TEST(HTMLPageText, LibxmlMessagesGoToTheLogNotStderr) {
  std::vector<std::string> logged;
  // NSLogSetSink returns the sink it replaces. That sink is put back before any ASSERT can return
  // early, since the new one captures the local vector by reference.
  NSLogSink previous = NSLogSetSink([&](const std::string& entry) { logged.push_back(entry); });
  // UTF-32LE without a byte order mark; its "é" makes the bytes other than UTF-8.
  std::string utf32;
  // Each byte is followed by three zero bytes. The string of zeros needs its explicit length 3,
  // because the plain constructor would stop at the first NUL and add nothing.
  for (char c : std::string("<html><body><p>caf\xe9</p></body></html>")) utf32 += c + std::string("\0\0\0", 3);
  ::testing::internal::CaptureStderr();
  // The result is not looked at; only where the parse's messages go matters here.
  HTMLPageText::fromHTML(utf32);
  std::string printed = ::testing::internal::GetCapturedStderr();
  NSLogSetSink(previous);
  EXPECT_EQ(printed, "");
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.front().find("libxml2: "), std::string::npos) << logged.front();
}

TEST(HTMLPageText, BoundsCutTheTextShortAndSaySo) {
  struct Case {
    const char* name;
    std::string html;
  };
  // Each input crosses one bound. Depth goes ten levels past kMaximumDepth. Text repeats the five
  // bytes of "word " kMaximumTextSize times, five times the limit. Blocks has one paragraph more
  // than kMaximumBlocks.
  for (const Case& c : {Case{"Depth", repeated("<div>", HTMLPageText::kMaximumDepth + 10) + "deep"},
                        Case{"Text", "<p>" + repeated("word ", HTMLPageText::kMaximumTextSize)},
                        Case{"Blocks", repeated("<p>x</p>", HTMLPageText::kMaximumBlocks + 1)}}) {
    HTMLPageText page = HTMLPageText::fromHTML(c.html);
    EXPECT_TRUE(page.isTruncated()) << c.name;
  }
  // A hundred nested divs holding no text of their own give no blocks; only the innermost text
  // becomes one paragraph.
  HTMLPageText shallow = HTMLPageText::fromHTML(repeated("<div>", 100) + "deep");
  EXPECT_EQ(shallow.blocks(), (Blocks{{Kind::Paragraph, "deep"}}));
}

}  // namespace
