#include "screens/setup/setup_pauschal_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/setup/setup_input_filters.h"
#include "screens/setup/setup_wizard_seite.h"
#include "widgets/form_field.h"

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
    QLineEdit *gruppe = m_gruppe->lineEdit();
    gruppe->setMaxLength(1);
    col->addWidget(m_gruppe);
    m_counter = new QLabel(QStringLiteral("0/1"), this);
    m_counter->setProperty("role", QStringLiteral("caption"));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setAccessibleName(QStringLiteral("Zeichen der Gruppe"));
    col->addWidget(m_counter);
    // Pay groups are capital letters ("A" to "D", "I", "V", ...); whatever is typed becomes one.
    connect(gruppe, &QLineEdit::textEdited, this, [gruppe](const QString &text) {
        const QString upper = text.toUpper().left(1);
        if (upper != text)
            gruppe->setText(upper);
    });
    connect(gruppe, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_counter->setText(QStringLiteral("%1/1").arg(text.size())); });

    m_art = new FormField(QStringLiteral("Art des Dienstes *"), this);
    col->addWidget(m_art);
    m_faktor = new FormField(QStringLiteral("Stundenfaktor"), this);
    SetupInputFilters::decimal(m_faktor->lineEdit());
    col->addWidget(m_faktor);

    col->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_back = new QPushButton(QStringLiteral("Zurück"), this);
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
    e.stundenFaktor = SetupWizardSeite::readNumber(m_faktor->text());
    e.entgeltDefault = 1;
    return e;
}
