#pragma once

#include <QComboBox>

// A drop-down list that cuts a long current entry with an ellipsis instead of clipping it, and
// draws it in the entry's own text colour (Qt::ForegroundRole), as the entries of the pay table and
// the default musician or employer are coloured. Without a current entry it shows the placeholder.
class ElidedComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
