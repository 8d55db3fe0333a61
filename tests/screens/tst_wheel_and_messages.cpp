#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "screens/dienste_world.h"
#include "widgets/snack_bar_host.h"

// Things that get in the way while moving through the program: the mouse wheel changing a value on
// its way down a page, and a message standing over a button.
namespace {

// The part of a widget that can be seen in the window (inside every scrolled page that holds it).
QRect seenInWindow(QWidget *widget, QWidget *window)
{
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen;
}

// The visible, enabled buttons of the window that the message bar stands over.
QStringList coveredButtons(SnackBarHost &bar, QWidget *window)
{
    QStringList covered;
    if (!bar.isVisible())
        return {QStringLiteral("(no message shown)")};
    const QRect barRect = bar.geometry();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (bar.isAncestorOf(button) || button->window() != window || !button->isVisible() || !button->isEnabled())
            continue;
        if (seenInWindow(button, window).intersects(barRect))
            covered << (button->text().isEmpty() ? button->accessibleName() : button->text());
    }
    return covered;
}

void wheel(QWidget *widget, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const QPointF local = QRectF(widget->rect()).center();
        QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
}

}  // namespace

class TstWheelAndMessages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiensteWorld> m_w;

    QWidget *window() { return m_w->f->app->window(); }

    // A musician with one service, chosen for the list and the edit screen.
    void chooseOneService()
    {
        const qint64 anna = m_w->benutzer(QStringLiteral("Anna Kühn"));
        const qint64 dienst =
            m_w->dienst(anna, m_w->gemeinde(QStringLiteral("St. Marien")),
                        m_w->entgelt(QStringLiteral("A"), QStringLiteral("Taufe")),
                        QDateTime(QDate(2024, 3, 10), QTime(10, 0)), QDateTime(QDate(2024, 3, 10), QTime(11, 30)));
        m_w->registry().aktuellerBenutzerProvider().update(anna);
        m_w->registry().zuBearbeitendeDienstIdProvider().update(dienst);
    }

private slots:
    void init()
    {
        m_w = std::make_unique<DiensteWorld>();
        m_w->signInAdmin();
    }

    void cleanup() { m_w.reset(); }

    void wheelScrollsPastUnfocusedControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("drop-down") << "combo";
        QTest::newRow("editable drop-down") << "editable combo";
        QTest::newRow("spin box") << "spin";
        QTest::newRow("slider") << "slider";
    }

    void wheelScrollsPastUnfocusedControls()
    {
        QFETCH(QString, kind);
        // A long page in a window of the program, with the control half-way down.
        QScrollArea area;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *above = new QLineEdit(page);
        column->addWidget(above);
        column->addSpacing(500);
        QWidget *control = nullptr;
        std::function<int()> value;
        if (kind.endsWith(QLatin1String("combo"))) {
            auto *combo = new QComboBox(page);
            combo->setEditable(kind.startsWith(QLatin1String("editable")));
            combo->addItems({QStringLiteral("ohne Prüfung"), QStringLiteral("D-Prüfung"), QStringLiteral("C-Prüfung"),
                             QStringLiteral("B-Prüfung"), QStringLiteral("A-Prüfung")});
            value = [combo] { return combo->currentIndex(); };
            control = combo;
        } else if (kind == QLatin1String("spin")) {
            auto *spin = new QSpinBox(page);
            spin->setRange(0, 100);
            spin->setValue(50);
            value = [spin] { return spin->value(); };
            control = spin;
        } else {
            auto *slider = new QSlider(Qt::Horizontal, page);
            slider->setRange(0, 100);
            slider->setValue(50);
            value = [slider] { return slider->value(); };
            control = slider;
        }
        column->addWidget(control);
        column->addSpacing(1500);
        area.setWidget(page);
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.ensureWidgetVisible(control);
        above->setFocus();
        const int scrolled = area.verticalScrollBar()->value();
        const int before = value();

        // The wheel scrolls the page and leaves the value as it was (and the focus where it was).
        QWidget *target = control;
        if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
            target = combo->lineEdit();
        wheel(target, 3);
        QCOMPARE(value(), before);
        QVERIFY(area.verticalScrollBar()->value() > scrolled);
        QVERIFY(!control->hasFocus());

        // With the focus, the control takes the wheel.
        area.ensureWidgetVisible(control);
        control->setFocus();
        const int scrolledNow = area.verticalScrollBar()->value();
        wheel(control, 1);
        QVERIFY(value() != before);
        QCOMPARE(area.verticalScrollBar()->value(), scrolledNow);
    }

    void messagesStandClearOfButtons_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QSize>("size");
        QTest::newRow("edit screen, 1024x700") << "/dienst_edit_seite"
                                               << "Abbruch" << QSize(1024, 700);
        QTest::newRow("edit screen, 1280x800") << "/dienst_edit_seite"
                                               << "Abbruch" << QSize(1280, 800);
        QTest::newRow("office form, 1024x700") << "/goto_pdf_quellfurt_export"
                                               << "Abbruch." << QSize(1024, 700);
        QTest::newRow("office form, 1280x800") << "/goto_pdf_quellfurt_export"
                                               << "Abbruch." << QSize(1280, 800);
    }

    void messagesStandClearOfButtons()
    {
        QFETCH(QString, route);
        QFETCH(QString, message);
        QFETCH(QSize, size);
        chooseOneService();
        window()->resize(size);
        QWidget *screen = m_w->navigator().pushNamed(route);
        QVERIFY(screen);
        QTest::qWait(50);

        m_w->snackBar().showMessage(message);
        QTRY_COMPARE(m_w->snackBar().currentText(), message);
        // Once it has slid in, it stands in the window and over no button.
        QTRY_VERIFY(window()->rect().contains(m_w->snackBar().geometry()));
        QTRY_COMPARE(coveredButtons(m_w->snackBar(), window()), QStringList());

        // A smaller window moves the buttons: the message moves with them.
        window()->resize(size.width() - 200, size.height() - 100);
        QTRY_VERIFY(window()->rect().contains(m_w->snackBar().geometry()));
        QTRY_COMPARE(coveredButtons(m_w->snackBar(), window()), QStringList());
    }

    void messageHandedOnStaysClear()
    {
        // A message shown as one screen goes still appears on the next one, and clear of its buttons.
        chooseOneService();
        window()->resize(1024, 700);
        QWidget *list = m_w->navigator().pushNamed(QStringLiteral("/alle_dienste_list"));
        QVERIFY(list);
        m_w->snackBar().showMessage(QStringLiteral("Abbruch"));
        m_w->navigator().pushNamed(QStringLiteral("/dienst_edit_seite"));
        QTest::qWait(50);
        QCOMPARE(m_w->snackBar().currentText(), QStringLiteral("Abbruch"));
        QTRY_VERIFY(window()->rect().contains(m_w->snackBar().geometry()));
        QTRY_COMPARE(coveredButtons(m_w->snackBar(), window()), QStringList());
        QVERIFY(m_w->snackBar().isVisible());
    }
};

QTEST_MAIN(TstWheelAndMessages)
#include "tst_wheel_and_messages.moc"
