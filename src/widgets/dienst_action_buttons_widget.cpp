/*
 * Lays out two buttons in a row above a wide one and forwards each click to the callback passed in
 * for it, while the number on the wide button is held as its text alone, rewritten by
 * setDiensteCount().
 */
#include "widgets/dienst_action_buttons_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DienstActionButtonsWidget::DienstActionButtonsWidget(std::function<void()> onReset, std::function<void()> onSave,
                                                     std::function<void()> onList, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dienstActionButtons"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_reset = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    m_reset->setObjectName(QStringLiteral("zuruecksetzen"));
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("speichern"));
    m_save->setProperty("role", QStringLiteral("save"));
    m_reset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_reset);
    row->addWidget(m_save);
    layout->addLayout(row);

    // Reads "0 Diensteinsätze verwalten." until setDiensteCount() is called for the first time.
    m_list = new QPushButton(countText(0), this);
    m_list->setObjectName(QStringLiteral("diensteVerwalten"));
    m_list->setProperty("role", QStringLiteral("primary"));
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_list);

    // Each lambda holds its own copy of the callback, so it outlives the constructor's parameters.
    // Calling an empty std::function would throw std::bad_function_call, hence the test; a button
    // without a callback does nothing.
    connect(m_reset, &QPushButton::clicked, this, [onReset] {
        if (onReset)
            onReset();
    });
    connect(m_save, &QPushButton::clicked, this, [onSave] {
        if (onSave)
            onSave();
    });
    connect(m_list, &QPushButton::clicked, this, [onList] {
        if (onList)
            onList();
    });
    // Tab goes along the row first and then down to the wide button.
    setTabOrder(m_reset, m_save);
    setTabOrder(m_save, m_list);
}

QString DienstActionButtonsWidget::countText(int count)
{
    return QString::number(count)
           + (count == 1 ? QStringLiteral(" Diensteinsatz verwalten.") : QStringLiteral(" Diensteinsätze verwalten."));
}

void DienstActionButtonsWidget::setDiensteCount(int count)
{
    m_list->setText(countText(count));
}
