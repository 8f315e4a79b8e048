/*
 * Qt Test suite for RegexMatcher and for ResultLinks, which pulls result links out of Google and
 * Baidu result pages. RegexMatcher is used in a fixed order: Create compiles a pattern with
 * ignore-case, multiline and global switches, and Execute runs it and returns the match count.
 * MatchValue and SubMatch then read that result by 1-based index, and Replace substitutes with $
 * tokens. The link extractors are checked on hand-written page fragments and on whole pages built
 * by FakeSearchEngine.
 */
#include "FakeSearchEngine.h"
#include "RegexMatcher.h"
#include "ResultLinks.h"
#include "TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each private slot is one test, and a slot ending in _data supplies rows for the slot of the same
// name.
class TestRegexMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagsDefaultToTrue();
    void flagsCanBeTurnedOff();
    // QtTest runs lineBreaks once per row added here, and QFETCH reads the row's columns by name.
    void lineBreaks_data();
    void lineBreaks();
    void indicesCountFromOne();
    void groupThatTookNoPart();
    void invalidPatternLeavesMatcherEmpty();
    void replace_data();
    void replace();
    void googleLinks_data();
    void googleLinks();
    void baiduLinks_data();
    void baiduLinks();
    void linksOfGeneratedPages();
};

// Create with only a pattern acts as if all three switches were on.
void TestRegexMatcher::flagsDefaultToTrue()
{
    RegexMatcher matcher;
    QVERIFY(matcher.Create(u"^item (\\d)"_s));
    QCOMPARE(matcher.GetPattern(), u"^item (\\d)"_s);
    // Ignore case, multiline ("^" after each line break) and global (every match) together.
    QCOMPARE(matcher.Execute(u"Item 1\nITEM 2\nitem 3 item 4"_s), 3);
    QCOMPARE(matcher.MatchCount(), 3);
    // SubMatch takes the match first and then the group, so (2, 1) is group 1 of "ITEM 2".
    QCOMPARE(matcher.SubMatch(2, 1), u"2"_s);
}

void TestRegexMatcher::flagsCanBeTurnedOff()
{
    const QString text = u"Item 1\nitem 2"_s;
    RegexMatcher matcher;

    // The first switch turns off ignore case, which leaves only the lower-case "item 2".
    QVERIFY(matcher.Create(u"^item \\d"_s, false));
    QCOMPARE(matcher.Execute(text), 1);
    QCOMPARE(matcher.MatchValue(1), u"item 2"_s);

    // With multiline off, "^" holds only at the start of the text, so just "Item 1" matches.
    QVERIFY(matcher.Create(u"^item \\d"_s, true, false));
    QCOMPARE(matcher.Execute(text), 1);
    QCOMPARE(matcher.MatchValue(1), u"Item 1"_s);

    // With global off, matching stops after the first of the two candidates.
    QVERIFY(matcher.Create(u"item \\d"_s, true, true, false));
    QCOMPARE(matcher.Execute(text), 1);
    QCOMPARE(matcher.MatchValue(1), u"Item 1"_s);
}

void TestRegexMatcher::lineBreaks_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("matches");

    // "." matches neither LF nor CR, so only "axb" is found.
    QTest::newRow("dot stops at LF") << u"a.b"_s << u"a\nb axb"_s << QStringList{u"axb"_s};
    QTest::newRow("dot stops at CR") << u"a.b"_s << u"a\rb"_s << QStringList{};
    // The first "<a>" cannot reach "</a>" without crossing CR LF, so only the second pair matches.
    QTest::newRow("lazy run stops at a line end")
        << u"<a>(.*?)</a>"_s << u"<a>x\r\ny</a><a>z</a>"_s << QStringList{u"<a>z</a>"_s};
    // "$" holds just before the CR of CR LF, so each word at a line end is found.
    QTest::newRow("$ before CR LF") << u"\\w+$"_s << u"one\r\ntwo\r\n"_s << QStringList{u"one"_s, u"two"_s};
    QTest::newRow("^ after a bare CR") << u"^\\w+"_s << u"one\rtwo"_s << QStringList{u"one"_s, u"two"_s};
    // Unlike ".", "\s" takes CR and LF, so the whole span is one match.
    QTest::newRow("\\s crosses line breaks") << u"a\\s+b"_s << u"a\r\n b"_s << QStringList{u"a\r\n b"_s};
}

void TestRegexMatcher::lineBreaks()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, matches);

    RegexMatcher matcher;
    QVERIFY(matcher.Create(pattern));
    // The count must equal the expected list, and the matches are then compared in order from
    // index 1.
    QCOMPARE(matcher.Execute(text), matches.size());
    for (int i = 1; i <= matches.size(); ++i)
        QCOMPARE(matcher.MatchValue(i), matches[i - 1]);
}

void TestRegexMatcher::indicesCountFromOne()
{
    RegexMatcher matcher;
    QCOMPARE(matcher.MatchCount(), 0);
    QCOMPARE(matcher.Execute(u"anything"_s), 0); // nothing to run before Create
    QVERIFY(matcher.Create(u"<b>(.+?)</b>"_s));
    // Before any Execute, there are no groups to count, even though the pattern has one.
    QCOMPARE(matcher.SubMatchCount(), 0);

    QCOMPARE(matcher.Execute(u"<b>one</b> and <b>two</b>"_s), 2); // lazy: two matches, not one
    QCOMPARE(matcher.MatchValue(1), u"<b>one</b>"_s);
    QCOMPARE(matcher.SubMatch(1, 1), u"one"_s);
    QCOMPARE(matcher.SubMatch(2, 1), u"two"_s);
    // SubMatchCount is the pattern's group count, here 1, and not the number of matches.
    QCOMPARE(matcher.SubMatchCount(), 1);
    // Outside 1..count there is nothing to read.
    QCOMPARE(matcher.MatchValue(0), QString());
    QCOMPARE(matcher.MatchValue(3), QString());
    // Group 0 does not stand for the whole match. It reads empty like any index out of range.
    QCOMPARE(matcher.SubMatch(1, 0), QString());
    QCOMPARE(matcher.SubMatch(1, 2), QString());

    // A new Execute replaces the result; one without a match leaves no groups to count.
    QCOMPARE(matcher.Execute(u"plain text"_s), 0);
    QCOMPARE(matcher.SubMatchCount(), 0);
    QCOMPARE(matcher.SubMatch(1, 1), QString());
    // Create discards what the previous pattern found.
    matcher.Execute(u"<b>x</b>"_s);
    QVERIFY(matcher.Create(u"y"_s));
    QCOMPARE(matcher.MatchCount(), 0);
}

// A group that took no part in the match still counts and reads as an empty string.
void TestRegexMatcher::groupThatTookNoPart()
{
    RegexMatcher matcher;
    QVERIFY(matcher.Create(u"(a)|(b)"_s));
    QCOMPARE(matcher.Execute(u"b"_s), 1);
    QCOMPARE(matcher.SubMatchCount(), 2);
    QVERIFY(matcher.SubMatch(1, 1).isEmpty());
    QCOMPARE(matcher.SubMatch(1, 2), u"b"_s);
}

// A failed Create clears the old pattern and results. Execute then finds nothing and Replace
// returns its input unchanged.
void TestRegexMatcher::invalidPatternLeavesMatcherEmpty()
{
    RegexMatcher matcher;
    QVERIFY(matcher.Create(u"(ok)"_s));
    QCOMPARE(matcher.Execute(u"ok"_s), 1);
    QVERIFY(!matcher.Create(u"(unclosed"_s));
    QCOMPARE(matcher.GetPattern(), QString());
    QCOMPARE(matcher.MatchCount(), 0);
    QCOMPARE(matcher.Execute(u"(unclosed"_s), 0);
    QCOMPARE(matcher.Replace(u"text"_s, u"x"_s), u"text"_s);
}

void TestRegexMatcher::replace_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    const QString source = u"a1 b2 c3"_s;
    // Tokens: $n is group n, $& is the whole match, $$ is a dollar sign, $` is the text before the
    // match and $' the text after it.
    QTest::newRow("every match") << u"(\\w)(\\d)"_s << true << u"$2$1"_s << u"1a 2b 3c"_s;
    QTest::newRow("first match only") << u"(\\w)(\\d)"_s << false << u"$2$1"_s << u"1a b2 c3"_s;
    QTest::newRow("whole match and dollar") << u"\\d"_s << true << u"[$&$$]"_s << u"a[1$] b[2$] c[3$]"_s;
    // For the match "b2" in "a1 b2 c3", $` is "a1 " and $' is " c3", which gives "<a1 | c3>" in
    // its place.
    QTest::newRow("before and after") << u"b2"_s << true << u"<$`|$'>"_s << u"a1 <a1 | c3> c3"_s;
    QTest::newRow("no such group stays literal") << u"(\\d)"_s << true << u"$2"_s << u"a$2 b$2 c$2"_s;
    // With one group, "$10" reads as $1 followed by a literal "0", so "1" becomes "10".
    QTest::newRow("one digit when two name no group") << u"(\\d)"_s << true << u"$10"_s << u"a10 b20 c30"_s;
    QTest::newRow("case is ignored") << u"A1"_s << true << u"x"_s << u"x b2 c3"_s;
    Q_UNUSED(source);
}

// Every row runs on "a1 b2 c3" with ignore case and multiline on, and only the global switch comes
// from the row.
void TestRegexMatcher::replace()
{
    QFETCH(QString, pattern);
    QFETCH(bool, global);
    QFETCH(QString, replacement);
    QFETCH(QString, result);

    RegexMatcher matcher;
    QVERIFY(matcher.Create(pattern, true, true, global));
    QCOMPARE(matcher.Replace(u"a1 b2 c3"_s, replacement), result);
}

// A Google result is the href of an <a> inside <h3 class="r"> followed by target=_blank class=l
// onmousedown=, all on one line, with a nonempty link.
void TestRegexMatcher::googleLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");

    const QString a =
        u"<h3 class=\"r\"><a href=\"http://a.example/\" target=_blank class=l onmousedown=\"return clk()\">A</a>"_s;
    const QString b =
        u"<h3 class=\"r\"><a href=\"http://b.example/x?y=1\" target=_blank class=l onmousedown=\"\">B</a>"_s;
    QTest::newRow("one per line") << a + u"\n"_s + b
                                  << QStringList{u"http://a.example/"_s, u"http://b.example/x?y=1"_s};
    QTest::newRow("two on one line") << a + b
                                     << QStringList{u"http://a.example/"_s, u"http://b.example/x?y=1"_s};
    QTest::newRow("CR LF between links")
        << a + u"\r\n\r\n"_s + b << QStringList{u"http://a.example/"_s, u"http://b.example/x?y=1"_s};
    // This tag ends at onmousedown=", which shows the closing text is not needed.
    QTest::newRow("upper-case tags")
        << u"<H3 CLASS=\"R\"><A HREF=\"http://c.example/\" TARGET=_BLANK CLASS=L ONMOUSEDOWN=\""_s
        << QStringList{u"http://c.example/"_s};
    QTest::newRow("line break inside the tag does not match")
        << u"<h3 class=\"r\"><a\nhref=\"http://d.example/\" target=_blank class=l onmousedown=\""_s
        << QStringList{};
    QTest::newRow("line break inside the link does not match")
        << u"<h3 class=\"r\"><a href=\"http://d.exa\nmple/\" target=_blank class=l onmousedown=\""_s
        << QStringList{};
    QTest::newRow("empty link is no link")
        << u"<h3 class=\"r\"><a href=\"\" target=_blank class=l onmousedown=\"\">x</a>"_s << QStringList{};
    QTest::newRow("ad without the result class")
        << u"<h3><a id=pa1 href=\"/aclk?x\" onmousedown=\"\">ad</a>"_s << QStringList{};
}

void TestRegexMatcher::googleLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QCOMPARE(ResultLinks::google(page), links);
}

// For Baidu, a line break may fall between "<a" and the handler and inside the handler. The
// handler must be "return c(", and its end and the href must share a line.
void TestRegexMatcher::baiduLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("all on one line")
        << u"<h3 class=\"t\"><a onmousedown=\"return c({'fm':'as','url':this.href,'p1':1})\" href=\"http://a.example/\" target=\"_blank\">"_s
        << QStringList{u"http://a.example/"_s};
    QTest::newRow("line breaks inside the tag")
        << u"<a\r\n onmousedown=\"return\n\tc({'p1':2})\" href=\"http://b.example/\">"_s
        << QStringList{u"http://b.example/"_s};
    // Unlike Google, an empty href still yields an entry, as an empty string.
    QTest::newRow("empty link") << u"<a onmousedown=\"return c({})\" href=\"\">x</a>"_s
                                << QStringList{QString()};
    QTest::newRow("handler and link on different lines")
        << u"<a onmousedown=\"return c({})\"\nhref=\"http://c.example/\">"_s << QStringList{};
    QTest::newRow("other handlers are not results")
        << u"<a onmousedown=\"return ns_c({})\" href=\"http://d.example/\"><a href=\"http://e.example/\">"_s
        << QStringList{};
    QTest::newRow("two results, two lines")
        << u"<a onmousedown=\"return c({'p1':1})\" href=\"http://f.example/\">F</a>\r\n"
           u"<a onmousedown=\"return c({'p1':2})\" href=\"http://g.example/\">G</a>"_s
        << QStringList{u"http://f.example/"_s, u"http://g.example/"_s};
}

void TestRegexMatcher::baiduLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QCOMPARE(ResultLinks::baidu(page), links);
}

// The ninth and tenth arguments are unused by Baidu pages here; the Google page is padded to at
// least the 100 KiB passed in.
void TestRegexMatcher::linksOfGeneratedPages()
{
    // Whole pages in each engine's layout, with their ads, snapshots, related searches and page
    // links around the results: exactly the result links come out, in order.
    QStringList links = FakeSearchEngine::unrelatedLinks(3);
    // A query with "&" must come out of the page exactly as given.
    links[4] = u"http://www.example.com/a?b=1&c=2"_s;
    // The keyword carries Chinese, an ampersand and quotes, which the page builders must embed
    // without breaking the link patterns.
    const QString keyword = u"鲜花 & \"礼品\""_s;

    const QByteArray google = FakeSearchEngine::googlePage(keyword, 3, links, 100 * 1024);
    QVERIFY(google.size() >= 100 * 1024);
    QCOMPARE(ResultLinks::google(QString::fromUtf8(google)), links);

    QStringList baiduLinks = links;
    baiduLinks[7] = QString(); // an empty link keeps its place
    const QByteArray baidu = FakeSearchEngine::baiduPage(keyword, 3, baiduLinks);
    // The Baidu page is bytes in GBK, so GbkToText turns it into text before extraction.
    QCOMPARE(ResultLinks::baidu(GbkToText(baidu)), baiduLinks);
    // Read as anything but GBK, the page's Chinese is lost but the links still come out.
    QVERIFY(!QString::fromUtf8(baidu).contains(u"百度"_s));
    QCOMPARE(ResultLinks::baidu(GbkToText(baidu)).size(), 10);
}

// Generates a main that runs every slot with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestRegexMatcher)
#include "test_regex_matcher.moc"
