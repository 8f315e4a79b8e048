#include "ResultTarget.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// "scheme:" at the start, as in https:, javascript:; relative addresses have none.
qsizetype schemeLength(QStringView address)
{
    if (address.isEmpty() || !address.front().isLetter() || address.front().unicode() > 0x7f)
        return 0;
    for (qsizetype i = 1; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (c == u':')
            return i;
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!allowed)
            return 0;
    }
    return 0;
}

bool pointsIntoEngine(const QString& address, const QUrl& pageUrl)
{
    if (schemeLength(address) == 0 && !address.startsWith(u"//"_s))
        return true;
    const QUrl url(address);
    return url.isValid() && !pageUrl.host().isEmpty() &&
           url.host().compare(pageUrl.host(), Qt::CaseInsensitive) == 0;
}

QString unwrapped(const QString& address, const QString& parameter)
{
    const qsizetype query = address.indexOf(u'?');
    if (query < 0)
        return {};
    qsizetype end = address.indexOf(u'#', query);
    if (end < 0)
        end = address.size();
    const QStringView pairs = QStringView(address).sliced(query + 1, end - query - 1);
    for (QStringView pair : pairs.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0 || pair.first(equals) != parameter)
            continue;
        return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.sliced(equals + 1).toUtf8())).trimmed();
    }
    return {};
}

} // namespace

QString ResultTarget::resolve(const QString& raw, const QString& unwrapParameter, const QUrl& pageUrl)
{
    QString target = raw.trimmed();
    if (target.isEmpty())
        return target;
    if (!unwrapParameter.isEmpty() && pointsIntoEngine(target, pageUrl)) {
        const QString inner = unwrapped(target, unwrapParameter);
        if (!inner.isEmpty())
            target = inner;
    }
    if (schemeLength(target) > 0 || !pageUrl.isValid() || pageUrl.isRelative())
        return target;
    return pageUrl.resolved(QUrl(target)).toString();
}
