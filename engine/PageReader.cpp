#include "PageReader.h"

#include "RegexMatcher.h"

#include <QStringDecoder>

// Regular-expression rules only, for now; the HTML rules come with the XPath reader.
struct PageReader::Compiled
{
    EngineProfile::Response response;
    QList<EngineProfile::BlockRule> blocked;
    RegexMatcher linkMatcher;
};

PageReader::PageReader(const EngineProfile& profile) : m_compiled(std::make_unique<Compiled>())
{
    m_compiled->response = profile.response;
    m_compiled->blocked = profile.blocked;
    m_compiled->linkMatcher.Create(profile.page.linkRegex);
}

PageReader::~PageReader() = default;

std::optional<EngineProfile::BlockKind> PageReader::blockedRedirect(int, const QUrl&) const
{
    return std::nullopt;
}

PageReading PageReader::read(const FetchedPage& page) const
{
    QStringDecoder decoder(m_compiled->response.defaultCharset.constData(),
                           QStringConverter::Flag::Stateless);
    const QString text = decoder.isValid() ? decoder.decode(page.body + '\n') : QString::fromUtf8(page.body);
    for (const EngineProfile::BlockRule& rule : m_compiled->blocked) {
        if ((!rule.statuses.isEmpty() && rule.statuses.contains(page.status)) ||
            (!rule.bodyText.isEmpty() && text.contains(rule.bodyText))) {
            PageReading blocked;
            blocked.kind = PageReading::Kind::Blocked;
            blocked.blockKind = rule.kind;
            return blocked;
        }
    }
    RegexMatcher matcher = m_compiled->linkMatcher;
    const int count = matcher.Execute(text);
    PageReading reading;
    for (int i = 1; i <= count; ++i)
        reading.targets.append(matcher.SubMatch(i, 1));
    reading.kind = reading.targets.isEmpty() ? PageReading::Kind::Unparseable : PageReading::Kind::Results;
    reading.hasNextPage = true;
    return reading;
}
