#pragma once

#include <QLabel>

// A one-line label that never asks for more room than it has: text too long for it ends in
// "…" instead of widening the window it sits in. text() and what screen readers read stay the
// whole text.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is cut short at the present width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
