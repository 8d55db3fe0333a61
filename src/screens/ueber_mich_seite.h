#pragma once

#include <QStringList>
#include <QWidget>

#include "app/screen_context.h"

class QLabel;
class QPushButton;
class ScreenScaffold;

// The about page: the program's emblem, name, version and purpose, a prepared support e-mail and
// the notices of the open-source libraries the program is built with.
class UeberMichSeite : public QWidget
{
    Q_OBJECT
public:
    explicit UeberMichSeite(ScreenContext context, QWidget *parent = nullptr);

    // Opens the support e-mail in the user's mail program; whether that worked is not checked.
    void launchEmail();
    // The notices of the libraries: one line per library with its licence.
    static QStringList licenceNotices();
    void showLicences();

    QLabel *pictureLabel() const { return m_picture; }
    QPushButton *linkButton() const { return m_link; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *licencesButton() const { return m_licences; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sizePicture();
    void styleLink();

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QLabel *m_picture;
    QPushButton *m_link;
    QPushButton *m_close;
    QPushButton *m_licences;
    int m_pictureSize = 0;
};
