/*
 * Builds a map from member paths to line numbers in a single recursive pass over a JSON document
 * that is already known to be valid. The constructor runs value(), which advances the byte
 * position m_at and the line counter m_line as it goes. For each object member it records the line
 * of the key, and for each array element the line where the element begins. line() later looks a
 * path up, shortening it one step at a time until it finds a recorded member. Because the input is
 * valid, syntax is not checked.
 */
#include "JsonLineMap.h"

using namespace Qt::StringLiterals;

namespace {

// QJsonDocument refuses deeper documents anyway; this only guards the recursion.
constexpr int MaxDepth = 256;

} // namespace

JsonLineMap::JsonLineMap(QByteArrayView json) : m_json(json)
{
    value({}, 0);
}

int JsonLineMap::lineAt(QByteArrayView json, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, json.size());
    return static_cast<int>(json.first(offset).count('\n')) + 1;
}

int JsonLineMap::line(const QString& path) const
{
    QString at = path;
    while (!at.isEmpty()) {
        const auto found = m_lines.constFind(at);
        if (found != m_lines.constEnd())
            return *found;
        const qsizetype cut = std::max(at.lastIndexOf(u'.'), at.lastIndexOf(u'['));
        at.truncate(std::max<qsizetype>(cut, 0));
    }
    return 1;
}

void JsonLineMap::skipSpace()
{
    while (m_at < m_json.size()) {
        const char c = m_json[m_at];
        // Newlines are counted only here, so line numbers stay right because valid JSON has no raw
        // newline inside a string.
        if (c == '\n')
            ++m_line;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++m_at;
    }
}

QString JsonLineMap::key()
{
    // At the opening quote. Escapes are kept as written: keys of our documents are plain words.
    const qsizetype start = ++m_at;
    while (m_at < m_json.size() && m_json[m_at] != '"')
        m_at += m_json[m_at] == '\\' ? 2 : 1;
    const QString text = QString::fromUtf8(m_json.sliced(start, std::min(m_at, m_json.size()) - start));
    ++m_at;
    return text;
}

void JsonLineMap::value(const QString& path, int depth)
{
    skipSpace();
    if (m_at >= m_json.size() || depth > MaxDepth)
        return;
    const char c = m_json[m_at];
    if (c == '{' || c == '[') {
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        ++m_at;
        for (int index = 0;; ++index) {
            skipSpace();
            if (m_at >= m_json.size())
                return;
            if (m_json[m_at] == close) {
                ++m_at;
                return;
            }
            // The comma between members is skipped here, and index still counts the elements of an
            // array.
            if (m_json[m_at] == ',') {
                ++m_at;
                skipSpace();
            }
            QString member;
            if (object) {
                const int keyLine = m_line;
                const QString name = key();
                member = path.isEmpty() ? name : path + u'.' + name;
                m_lines.insert(member, keyLine);
                skipSpace();
                // Any space after the colon is skipped by the recursive call.
                ++m_at; // the colon
            } else {
                member = path + u'[' + QString::number(index) + u']';
                m_lines.insert(member, m_line);
            }
            value(member, depth + 1);
        }
    }
    if (c == '"') {
        // String values are skipped the same way as keys.
        key();
        return;
    }
    // A number, true, false or null.
    while (m_at < m_json.size() && m_json[m_at] != ',' && m_json[m_at] != '}' && m_json[m_at] != ']' &&
           m_json[m_at] != '\n' && m_json[m_at] != ' ')
        ++m_at;
}
