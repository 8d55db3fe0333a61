#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/screen_context.h"

class MasterDataCard;
class QToolButton;
class QVBoxLayout;
class ScreenScaffold;
class TitleBar;

// What the lists of musicians, employers and pay entries share: the title bar with back and help,
// cards in a centred column, the round green add button at the bottom right (the list leaves room
// for it, so it never covers a card), refreshing on every return from the form, the default mark
// and the delete with its question. A kind fills in its cards and texts.
class MasterDataListSeite : public QWidget
{
    Q_OBJECT
public:
    ScreenScaffold *scaffold() const { return m_scaffold; }
    TitleBar *titleBar() const;
    QToolButton *helpButton() const { return m_help; }
    QToolButton *addButton() const { return m_add; }
    QList<MasterDataCard *> cards() const { return m_cards; }

    // Reads the list from the store again and shows it.
    void refresh();
    // What the add button does: the form opens for a new record.
    void add();

protected:
    MasterDataListSeite(ScreenContext ctx, const QString &title, const QString &helpTopic, const QString &addName,
                        QWidget *parent);

    // Reloads the kind's list holder; then buildCards shows it.
    virtual void reload() = 0;
    virtual void buildCards() = 0;
    // The form's route for a new record; the kind writes -1 into its edit holder first.
    virtual void prepareAdd() = 0;
    virtual QString addRoute() const = 0;

    // A card in the list; key identifies the record, so the focus stays on it across a refresh.
    MasterDataCard *addCard(qint64 key, const QString &title, const QStringList &lines, bool isDefault);
    // Opens a form and refreshes the list when it closes, however it was closed.
    void openForm(const QString &route);
    // Sets (on) or clears the mark through mark; the message is shown only once the mark is set.
    void changeDefault(bool on, const std::function<bool(bool)> &mark, const QString &message);
    // Asks with the delete question and deletes only on "Löschen"; refreshes in every case.
    void deleteAfterAsking(const QString &title, const QString &content, const std::function<bool()> &remove);

    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ScreenContext m_ctx;

private:
    void placeAddButton();
    void refreshIcons();
    bool isShown() const;

    ScreenScaffold *m_scaffold;
    QToolButton *m_help;
    QToolButton *m_add;
    QVBoxLayout *m_cardList;
    QList<MasterDataCard *> m_cards;
    QList<qint64> m_keys;
    bool m_themeRefreshPending = false;
};
