#include "PageReader.h"

#include "ApiAnswer.h"
#include "HtmlDocument.h"
#include "LibXmlSetup.h"
#include "PageCharset.h"
#include "RegexMatcher.h"
#include "ResultTarget.h"
#include "XPathEvaluator.h"
#include "XPathExpression.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A text looked for in the page's own bytes, so that no page is ever turned into a QString
// just to be searched. The common charsets are encoded once, up front.
class PageText
{
public:
    PageText() = default;
    explicit PageText(const QString& text)
        : m_text(text), m_utf8(text.toUtf8()), m_gb18030(QStringEncoder("GB18030").encode(text))
    {}

    bool isEmpty() const { return m_text.isEmpty(); }

    bool foundIn(QByteArrayView body, const QByteArray& charset) const
    {
        if (charset == "UTF-8")
            return body.indexOf(m_utf8) >= 0;
        if (charset == "GB18030")
            return body.indexOf(m_gb18030) >= 0;
        QStringEncoder encoder(charset.constData());
        const QByteArray encoded = encoder.isValid() ? QByteArray(encoder.encode(m_text)) : m_utf8;
        return body.indexOf(encoded) >= 0;
    }

private:
    QString m_text;
    QByteArray m_utf8;
    QByteArray m_gb18030;
};

bool isBlank(QByteArrayView body)
{
    for (char c : body) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

} // namespace

struct PageReader::Compiled
{
    struct Block
    {
        EngineProfile::BlockKind kind;
        QList<int> statuses;
        QRegularExpression location; // not set: any Location, or none
        bool hasLocation = false;
        PageText text;
        XPathExpression xpath;
        bool emptyBody = false;
    };

    struct Empty
    {
        PageText text;
        XPathExpression xpath;
    };

    QByteArray defaultCharset;
    bool regexMode = false;
    bool apiMode = false;
    EngineProfile::Api api;
    int pageSize = 10;
    RegexMatcher linkMatcher;
    XPathExpression sentinel;
    XPathExpression items;
    XPathExpression link;
    XPathExpression target;
    QList<XPathExpression> exclude;
    XPathExpression card;
    bool countCards = true;
    XPathExpression nextPage;
    bool targetShown = false;
    ResultTarget::Unwrap unwrap;
    QList<Block> blocks;
    QList<Empty> empties;
};

// The page is parsed at most once, and only when a rule needs the tree.
class PageReader::Parsed
{
public:
    Parsed(const FetchedPage& page, const QByteArray& charset) : m_page(page), m_charset(charset) {}

    XPathEvaluator& evaluator()
    {
        if (!m_evaluator) {
            m_document.emplace(m_page.body, m_charset.constData());
            m_evaluator.emplace(m_document->get());
        }
        return *m_evaluator;
    }

private:
    const FetchedPage& m_page;
    const QByteArray& m_charset;
    std::optional<HtmlDocument> m_document;
    std::optional<XPathEvaluator> m_evaluator;
};

PageReader::PageReader(const EngineProfile& profile) : m_compiled(std::make_unique<Compiled>())
{
    Compiled& c = *m_compiled;
    c.defaultCharset = profile.response.defaultCharset;
    const EngineProfile::Page& page = profile.page;
    c.apiMode = profile.fetchMode == EngineProfile::FetchMode::Api;
    c.api = profile.api;
    c.pageSize = profile.request.pageSize;
    c.regexMode = !c.apiMode && !page.linkRegex.isEmpty();
    if (c.apiMode) {
        // The answer is JSON; the page rules have nothing to read.
    } else if (c.regexMode) {
        c.linkMatcher.Create(page.linkRegex);
    } else {
        c.sentinel = XPathExpression::compile(page.sentinel);
        c.items = XPathExpression::compile(page.items);
        c.link = XPathExpression::compile(page.link);
        if (!page.target.isEmpty())
            c.target = XPathExpression::compile(page.target);
        for (const QString& rule : page.exclude)
            c.exclude.append(XPathExpression::compile(rule));
        if (!page.card.isEmpty())
            c.card = XPathExpression::compile(page.card);
        c.countCards = page.countCards;
        if (!page.nextPage.isEmpty())
            c.nextPage = XPathExpression::compile(page.nextPage);
        c.targetShown = page.targetShown;
        c.unwrap = {page.unwrapParameter, page.unwrapDecoding, profile.request.ownHosts};
    }
    for (const EngineProfile::BlockRule& rule : profile.blocked) {
        Compiled::Block block{rule.kind, rule.statuses, {}, false, PageText(rule.bodyText),
                              {},        rule.emptyBody};
        if (!rule.locationRegex.isEmpty()) {
            block.location =
                QRegularExpression(rule.locationRegex, QRegularExpression::CaseInsensitiveOption);
            block.hasLocation = true;
        }
        if (!rule.xpath.isEmpty())
            block.xpath = XPathExpression::compile(rule.xpath);
        c.blocks.append(std::move(block));
    }
    for (const EngineProfile::EmptyRule& rule : profile.empty) {
        Compiled::Empty empty{PageText(rule.bodyText), {}};
        if (!rule.xpath.isEmpty())
            empty.xpath = XPathExpression::compile(rule.xpath);
        c.empties.append(std::move(empty));
    }
}

PageReader::~PageReader() = default;

std::optional<EngineProfile::BlockKind> PageReader::blockedRedirect(int status, const QUrl& location) const
{
    const QString address = location.toString(QUrl::FullyEncoded);
    for (const Compiled::Block& block : std::as_const(m_compiled->blocks)) {
        if (!block.hasLocation || (!block.statuses.isEmpty() && !block.statuses.contains(status)))
            continue;
        if (block.location.match(address).hasMatch())
            return block.kind;
    }
    return std::nullopt;
}

PageReading PageReader::read(const FetchedPage& page) const
{
    const Compiled& c = *m_compiled;
    LibXmlSetup::Quiet quiet;
    const QByteArray charset = page.rendered
                                   ? QByteArray("UTF-8")
                                   : PageCharset::choose(page.contentType, page.body, c.defaultCharset);
    Parsed parsed(page, charset);

    PageReading reading;
    if (const std::optional<EngineProfile::BlockKind> kind = blockedBy(page, charset, parsed)) {
        reading.kind = PageReading::Kind::Blocked;
        reading.blockKind = *kind;
        return reading;
    }
    if (c.apiMode) {
        const ApiAnswer answer = ApiAnswer::read(page.body, c.api);
        reading.targets = answer.links;
        reading.detail = answer.error;
        if (answer.hasList && answer.links.isEmpty()) {
            reading.kind = PageReading::Kind::Empty;
            return reading;
        }
        if (!reading.targets.isEmpty()) {
            reading.kind = PageReading::Kind::Results;
            // Each request costs money: without the service's own word, a page that comes back
            // short is the last one.
            reading.hasNextPage =
                c.api.nextPath.isEmpty() ? reading.targets.size() >= c.pageSize : answer.hasNext;
            return reading;
        }
    } else {
        reading.targets = c.regexMode ? regexTargets(page, charset) : xpathTargets(page, parsed);
        if (!c.regexMode && !reading.targets.isEmpty() &&
            std::none_of(reading.targets.cbegin(), reading.targets.cend(), [&](const QString& target) {
                return ResultTarget::namesASite(target, c.unwrap, page.url);
            })) {
            // Results whose every address is the engine's own wrapper: the attribute that held
            // the real targets has moved. Not one of them can match the site, and "not on this
            // page" would be a guess.
            reading.targets.clear();
            reading.kind = PageReading::Kind::Unparseable;
            return reading;
        }
        if (!reading.targets.isEmpty()) {
            reading.kind = PageReading::Kind::Results;
            // Without a rule for it (the old patterns cannot tell) the last page is not known, and
            // every page is read up to the limit rather than stopping early.
            reading.hasNextPage =
                c.regexMode || c.nextPage.isEmpty() || parsed.evaluator().matches(c.nextPage);
            return reading;
        }
    }
    // "Nothing found" is asked only of a page without results: a result page may well quote
    // the words of an empty-page marker, its keyword among them.
    for (const Compiled::Empty& empty : c.empties) {
        if ((empty.text.isEmpty() || empty.text.foundIn(page.body, charset)) &&
            (empty.xpath.isEmpty() || parsed.evaluator().matches(empty.xpath))) {
            reading.kind = PageReading::Kind::Empty;
            return reading;
        }
    }
    // A page with the results frame and not one result, without saying that nothing was found,
    // is a layout we no longer read right; taking it for "not on this page" would record a
    // wrong position.
    reading.kind = PageReading::Kind::Unparseable;
    return reading;
}

std::optional<EngineProfile::BlockKind> PageReader::blockedBy(const FetchedPage& page,
                                                              const QByteArray& charset, Parsed& parsed) const
{
    for (const Compiled::Block& block : std::as_const(m_compiled->blocks)) {
        // Every condition a rule sets must hold; the cheap ones are asked first.
        if (!block.statuses.isEmpty() && !block.statuses.contains(page.status))
            continue;
        if (block.emptyBody && !isBlank(page.body))
            continue;
        if (block.hasLocation &&
            (page.location.isEmpty() || !block.location.match(QString::fromUtf8(page.location)).hasMatch()))
            continue;
        if (!block.text.isEmpty() && !block.text.foundIn(page.body, charset))
            continue;
        if (!block.xpath.isEmpty() && !parsed.evaluator().matches(block.xpath))
            continue;
        return block.kind;
    }
    return std::nullopt;
}

QStringList PageReader::regexTargets(const FetchedPage& page, const QByteArray& charset) const
{
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    // A multi-byte decoder holds back a lead byte at the very end, waiting for its trail byte,
    // and drops it. A line feed is never a trail byte: it forces the verdict, and comes off again.
    QString text = decoder.isValid() ? decoder.decode(page.body + '\n') : QString::fromUtf8(page.body + '\n');
    text.chop(1);
    RegexMatcher matcher = m_compiled->linkMatcher;
    const int count = matcher.Execute(text);
    QStringList links;
    links.reserve(count);
    // Group 1 as matched: these profiles keep the old program's reading exactly.
    for (int i = 1; i <= count; ++i)
        links.append(matcher.SubMatch(i, 1));
    return links;
}

QStringList PageReader::xpathTargets(const FetchedPage& page, Parsed& parsed) const
{
    const Compiled& c = *m_compiled;
    XPathEvaluator& evaluator = parsed.evaluator();
    QStringList targets;
    if (!evaluator.matches(c.sentinel))
        return targets;
    for (xmlNode* item : evaluator.nodes(c.items)) {
        bool excluded = false;
        for (const XPathExpression& rule : c.exclude) {
            if (evaluator.matches(rule, item)) {
                excluded = true;
                break;
            }
        }
        if (excluded || (!c.countCards && evaluator.matches(c.card, item)))
            continue;
        QString target = evaluator.text(c.target, item);
        if (!target.isEmpty())
            target = c.targetShown ? ResultTarget::fromShownAddress(target)
                                   : ResultTarget::resolve(target, c.unwrap, page.url);
        if (target.isEmpty())
            target = ResultTarget::resolve(evaluator.text(c.link, item), c.unwrap, page.url);
        // An item without a readable address still holds its place, so that the results after
        // it keep their positions; an empty target never matches a site.
        targets.append(target);
    }
    return targets;
}
