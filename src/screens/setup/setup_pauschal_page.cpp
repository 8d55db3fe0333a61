/*
 * Builds the form for one flat-rate pay entry and turns its fields into an Entgelt. The page
 * stores nothing itself: its buttons only emit signals, and the wizard then calls validate() and
 * reads entgelt() only when that returned true.
 */
#include "screens/setup/setup_pauschal_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/master_data/master_data_input.h"
#include "widgets/form_field.h"
#include "widgets/setup_input_filters.h"

SetupPauschalPage::SetupPauschalPage(QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Pauschalentgelt festlegen"), this);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setWordWrap(true);
    col->addWidget(heading);
    col->addSpacing(8);

    m_gruppe = new FormField(QStringLiteral("Gruppe *"), this);
    m_gruppe->setMaxLength(1);
    SetupInputFilters::gruppe(m_gruppe->lineEdit());
    col->addWidget(m_gruppe);
    m_counter = m_gruppe->counterLabel();
    m_counter->setAccessibleName(QStringLiteral("Zeichen der Gruppe"));

    m_art = new FormField(QStringLiteral("Art des Dienstes *"), this);
    col->addWidget(m_art);
    m_faktor = new FormField(QStringLiteral("Stundenfaktor"), this);
    SetupInputFilters::decimal(m_faktor->lineEdit());
    col->addWidget(m_faktor);

    col->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_back = new QPushButton(QStringLiteral("Zurück"), this);
    // With auto-default, Enter on the focused button clicks it; otherwise the key would travel up
    // to the wizard, where Enter means forward, even from the back button.
    m_back->setAutoDefault(true);
    m_finish = new QPushButton(QStringLiteral("Fertig"), this);
    m_finish->setProperty("role", QStringLiteral("save"));
    m_finish->setAutoDefault(true);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_finish);
    col->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &SetupPauschalPage::backRequested);
    connect(m_finish, &QPushButton::clicked, this, &SetupPauschalPage::finishRequested);
}

bool SetupPauschalPage::validate()
{
    // Both messages are set on every run, and a field that passes gets an empty one. With both
    // fields empty, both messages show and m_gruppe is the first invalid field, in form order. The
    // factor is not checked.
    const QString gruppe = m_gruppe->text().isEmpty() ? QStringLiteral("Gruppe erforderlich") : QString();
    const QString art = m_art->text().isEmpty() ? QStringLiteral("Beschreibung erforderlich") : QString();
    m_gruppe->setError(gruppe);
    m_art->setError(art);
    m_firstInvalid = !gruppe.isEmpty() ? m_gruppe : !art.isEmpty() ? m_art : nullptr;
    return !m_firstInvalid;
}

QWidget *SetupPauschalPage::firstField() const
{
    return m_gruppe;
}

Entgelt SetupPauschalPage::entgelt() const
{
    Entgelt e;
    e.gruppe = m_gruppe->text();
    e.artDesDienstes = m_art->text();
    e.stundenFaktor = MasterDataInput::readNumber(m_faktor->text());
    // Marks the entry as the default, the same mark the wizard's fallback table puts on one of its
    // rows.
    e.entgeltDefault = 1;
    return e;
}
