/*
 * Reads a search API's JSON answer into an ApiAnswer by following the dotted paths in the
 * profile's api section. read() parses the body and walks each path from the root with valueAt().
 * It turns the error value into text with textOf(), and builds the link list from the array at
 * resultsPath, sorted by each item's position.
 */
#include "ApiAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

QJsonValue valueAt(QJsonValue value, const QString& path)
{
    // Each part steps one level down: into an object by member name, into an array by integer
    // index. For example, "data.0.url" on {"data":[{"url":"x"}]} gives "x". A non-number part
    // inside an array, or any step into a scalar, gives Undefined.
    for (QStringView part : QStringView(path).split(u'.')) {
        if (value.isObject()) {
            value = value.toObject().value(part);
        } else if (value.isArray()) {
            bool isIndex = false;
            const int index = part.toInt(&isIndex);
            value = isIndex ? value.toArray().at(index) : QJsonValue(QJsonValue::Undefined);
        } else {
            return QJsonValue(QJsonValue::Undefined);
        }
    }
    return value;
}

// Arrays, booleans and null give empty text. Numbers go through QString::number, so 429 becomes
// "429".
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

} // namespace

ApiAnswer ApiAnswer::read(const QByteArray& body, const EngineProfile::Api& api)
{
    ApiAnswer answer;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // An unparsable body or a missing resultsPath leaves hasList false.
    if (document.isNull() || api.resultsPath.isEmpty())
        return answer;
    const QJsonValue root =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    if (!api.errorPath.isEmpty())
        answer.error = textOf(valueAt(root, api.errorPath)).trimmed();
    if (!api.nextPath.isEmpty()) {
        const QJsonValue next = valueAt(root, api.nextPath);
        // Anything else counts as a further page, including true, 2, "abc", an object or an empty
        // array.
        answer.hasNext = !next.isUndefined() && !next.isNull() && next != QJsonValue(false) &&
                         next != QJsonValue(0) && next != QJsonValue(QString());
    }
    const QJsonValue list = valueAt(root, api.resultsPath);
    // A missing or non-array result list keeps hasList false, so a malformed answer is not read as
    // "nothing found".
    if (!list.isArray())
        return answer;
    answer.hasList = true;

    struct Result
    {
        double position;
        qsizetype order;
        QString link;
    };
    QList<Result> results;
    const QJsonArray items = list.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue position =
            api.positionPath.isEmpty() ? QJsonValue() : valueAt(items.at(i), api.positionPath);
        // A result without a link still takes its place, as on a result page.
        results.append({position.isDouble() ? position.toDouble() : std::numeric_limits<double>::max(), i,
                        valueAt(items.at(i), api.linkPath).toString().trimmed()});
    }
    // The stable sort keeps list order among equal positions. For example, positions 3, none and 1
    // at list indexes 0, 1 and 2 give the order 2, 0, 1.
    std::stable_sort(results.begin(), results.end(),
                     [](const Result& a, const Result& b) { return a.position < b.position; });
    for (const Result& result : results)
        answer.links.append(result.link);
    return answer;
}
