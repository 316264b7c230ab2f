/*
 * Builds the about window from top to bottom in its constructor: a picture, a grid of captioned
 * lines and an exit button. A file ODM.INI in the program folder selects a variant with other
 * titles and without the web and mail lines. Version, company and addresses come from rt::state(),
 * and a click on the mail line goes through mailMaker() to the runtime's mail function.
 */
#include "admin/about.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "runtime/init.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"

namespace zq::admin {

AboutBox::AboutBox(const rt::WindowArgs& args) : StdForms(QStringLiteral("versview")) {
    psetbackcolor = 0;  // its own colours, not the window colour
    const bool odm = QFile::exists(QDir(rt::programFolder()).filePath(QStringLiteral("ODM.INI")));
    const rt::State& s = rt::state();
    setWindowTitle(odm ? QStringLiteral("關於ERP系統") : QStringLiteral("關於澄禾ERP管理系統"));

    auto* outer = new QVBoxLayout(form());
    auto* picture = new QLabel(form());
    picture->setObjectName(QStringLiteral("image1"));
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("help-about")).pixmap(64, 64));
    picture->setToolTip(odm ? QStringLiteral("odm_setup01.bmp") : QStringLiteral("setup01.bmp"));
    outer->addWidget(picture, 0, Qt::AlignHCenter);

    auto* g = new QGridLayout;
    outer->addLayout(g);
    int row = 0;
    // Each call fills the next grid row, since row is captured by reference and counted up here.
    // The caption's object name is the value's name with caption added, so version is paired with
    // versioncaption.
    const auto line = [&](const QString& caption, QWidget* value, const char* name) {
        auto* c = new fw::Slabel(caption, form());
        c->setObjectName(QString::fromLatin1(name) + QStringLiteral("caption"));
        value->setObjectName(QString::fromLatin1(name));
        g->addWidget(c, row, 0);
        g->addWidget(value, row, 1);
        ++row;
        return c;
    };
    line(QStringLiteral("軟體名稱"), new QLabel(odm ? QStringLiteral("vevoduda") : QStringLiteral("澄禾vevoduda"), form()),
         "program");
    line(QStringLiteral("版        序"), new QLabel(QStringLiteral("Ver ") + s._xverno + s._xversion, form()), "version");
    QString company = s._xtitle;
    // Removes each blank, also those between words, not just at the ends.
    company.remove(u' ');
    line(QStringLiteral("使用單位"), new QLabel(company, form()), "company");
    // m_web and m_mail are created only in this branch.
    if (!odm) {
        m_web = new fw::Weblink(form());
        m_web->setLink(s._xmakerurl.trimmed(), s._xmakerurl.trimmed());
        m_web->setToolTip(QStringLiteral("點此可連結澄禾ERP全球資訊網"));
        connect(m_web, &fw::Weblink::linkFailed, this,
                [] { msgbox(QStringLiteral("W網路無法連接或網路未設定完成,請洽硬體管理人員")); });
        line(QStringLiteral("澄禾網站"), m_web, "weblink");
        m_mail = new fw::Weblink(form());
        m_mail->setLink(s._xmakermail.trimmed(), QStringLiteral("mailto:") + s._xmakermail.trimmed());
        m_mail->setToolTip(QStringLiteral("點此可以email連絡澄禾"));
        // Drops the connections from the label's link signal to the label itself, so a click is
        // left to mailMaker() and is not also handled by the Weblink.
        disconnect(m_mail, &QLabel::linkActivated, m_mail, nullptr);
        connect(m_mail, &QLabel::linkActivated, this, [this] { mailMaker(); });
        line(QStringLiteral("與我們聯絡"), m_mail, "maillink");
    }
    auto* exit = new QPushButton(form());
    exit->setObjectName(QStringLiteral("exitbtn"));
    fw::setPicture(exit, QStringLiteral("zqexit4.gif"));
    connect(exit, &QPushButton::clicked, this, [this] { release(); });
    outer->addWidget(exit, 0, Qt::AlignRight);
    initialize(args);
}

bool AboutBox::mailMaker() { return rt::zqmailOrWarn(rt::state()._xmakermail.trimmed(), {}, {}, {}); }

}  // namespace zq::admin
