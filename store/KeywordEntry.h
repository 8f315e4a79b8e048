#pragma once

#include <QList>
#include <QString>

// One keyword of a site: the ID of its t_key row and its text.
struct KeywordEntry
{
    qint64 id = 0;
    QString text;

    friend bool operator==(const KeywordEntry&, const KeywordEntry&) = default;
};

using KeywordList = QList<KeywordEntry>;
