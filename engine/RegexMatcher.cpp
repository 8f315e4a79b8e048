/*
 * Compiles a QRegularExpression in Create, and every other method depends on that: until Create
 * succeeds, they find nothing. findMatches gathers the first match, or every match, into a list.
 * Execute keeps that list for the 1-based readers MatchValue and SubMatch. Replace uses the list
 * at once to join the source text with the expanded replacement text.
 */
#include "RegexMatcher.h"

using namespace Qt::StringLiterals;

bool RegexMatcher::Create(const QString& pattern, bool ignoreCase, bool multiline, bool global)
{
    // State is reset before compiling, so a failed Create leaves no earlier pattern or matches
    // behind for the readers.
    m_matches.clear();
    m_matchCount = 0;
    m_pattern.clear();
    m_ready = false;
    m_global = global;

    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (multiline)
        options |= QRegularExpression::MultilineOption;
    // Pages come with LF, CR LF and the odd bare CR; all three end a line, so "." never runs
    // across one and "$" matches before a CR LF as well as before an LF.
    m_regExp = QRegularExpression(u"(*ANYCRLF)"_s + pattern, options);
    if (!m_regExp.isValid()) {
        m_regExp = QRegularExpression();
        return false;
    }
    // Compiled once here; copies of this matcher share the compiled expression.
    m_regExp.optimize();
    // The stored pattern lacks the line-break prefix, so GetPattern returns exactly what the
    // caller passed.
    m_pattern = pattern;
    m_ready = true;
    return true;
}

QString RegexMatcher::GetPattern() const
{
    return m_pattern;
}

QList<QRegularExpressionMatch> RegexMatcher::findMatches(const QString& text) const
{
    QList<QRegularExpressionMatch> matches;
    if (!m_ready)
        return matches;
    // Without global, only the first match counts, so Execute then returns 0 or 1.
    if (!m_global) {
        QRegularExpressionMatch match = m_regExp.match(text);
        if (match.hasMatch())
            matches.append(std::move(match));
        return matches;
    }
    for (QRegularExpressionMatchIterator it = m_regExp.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    return matches;
}

QString RegexMatcher::Replace(const QString& source, const QString& replacement) const
{
    QString result;
    // Offset in source up to which text has been copied. Each match appends the gap before it and
    // its expansion, then moves this past its end. The tail after the last match is appended after
    // the loop.
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : findMatches(source)) {
        result += QStringView(source).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        for (qsizetype i = 0; i < replacement.size(); ++i) {
            const QChar c = replacement[i];
            const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
            // A lone trailing $, and a $ before any character not handled below, are copied as
            // they stand: "$x" stays "$x".
            if (c != u'$' || next.isNull()) {
                result += c;
            } else if (next == u'$') {
                result += u'$';
                ++i;
            } else if (next == u'&') {
                result += match.captured(0);
                ++i;
            } else if (next == u'`') {
                result += QStringView(source).left(match.capturedStart());
                ++i;
            } else if (next == u'\'') {
                result += QStringView(source).mid(match.capturedEnd());
                ++i;
            } else if (next.isDigit()) {
                // Two digits when they name an existing group ($12), else one ($1 then "2").
                const int one = next.digitValue();
                const QChar second = i + 2 < replacement.size() ? replacement[i + 2] : QChar();
                const int two = second.isDigit() ? one * 10 + second.digitValue() : -1;
                // With three groups, "$12" gives two=12, which is above 3, so group 1 is inserted
                // and "2" is copied on the next pass. "$0" names no group: the $ is copied, then
                // "0".
                if (two >= 1 && two <= m_regExp.captureCount()) {
                    result += match.captured(two);
                    i += 2;
                } else if (one >= 1 && one <= m_regExp.captureCount()) {
                    result += match.captured(one);
                    ++i;
                } else {
                    result += c;
                }
            } else {
                result += c;
            }
        }
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(source).mid(copiedUpTo);
    return result;
}

int RegexMatcher::Execute(const QString& text)
{
    m_matches = findMatches(text);
    m_matchCount = static_cast<int>(m_matches.size());
    return m_matchCount;
}

QString RegexMatcher::MatchValue(int matchIndex) const
{
    // Match 1 is m_matches[0]. Index 0, or one past MatchCount, gives empty text.
    if (matchIndex < 1 || matchIndex > m_matchCount)
        return {};
    return m_matches[matchIndex - 1].captured(0);
}

QString RegexMatcher::SubMatch(int matchIndex, int groupIndex) const
{
    // Group 0, the whole match, is refused here; MatchValue returns it.
    if (matchIndex < 1 || matchIndex > m_matchCount || groupIndex < 1 || groupIndex > m_regExp.captureCount())
        return {};
    return m_matches[matchIndex - 1].captured(groupIndex);
}

int RegexMatcher::SubMatchCount() const
{
    // captureCount belongs to the compiled pattern, so it is the same for every match; it is
    // reported only once Execute has found one.
    return m_matchCount > 0 ? m_regExp.captureCount() : 0;
}
