#pragma once

#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

// A regular expression run over a whole text, with every match kept for reading.
//
// Semantics: ignore case, multiline and global each default to true. A line break is LF, CR or
// CR LF: "." matches anything but a line break, and with multiline "^" and "$" match at every
// line break. "+?" and "*?" are lazy. Match and group indices count from 1; a group that took
// no part in a match, an index out of range and anything read before Execute give empty text.
class RegexMatcher
{
public:
    // false when the pattern is not a valid expression; the matcher is then empty.
    bool Create(const QString& pattern, bool ignoreCase = true, bool multiline = true, bool global = true);
    // Empty when there is no valid expression.
    QString GetPattern() const;
    // Replaces the first match, or every match when global, by replacement, in which $1 to $99
    // stand for a group, $& for the match, $` and $' for the text before and after it, $$ for $.
    QString Replace(const QString& source, const QString& replacement) const;
    // Number of matches in text; only the first is looked for unless global.
    int Execute(const QString& text);
    int MatchCount() const { return m_matchCount; }
    QString MatchValue(int matchIndex) const;
    QString SubMatch(int matchIndex, int groupIndex) const;
    // Groups in the pattern, counted on the first match; 0 without one.
    int SubMatchCount() const;

private:
    QList<QRegularExpressionMatch> findMatches(const QString& text) const;

    QString m_pattern;
    QRegularExpression m_regExp;
    bool m_ready = false;
    bool m_global = true;
    QList<QRegularExpressionMatch> m_matches;
    int m_matchCount = 0;
};
