#include "framework/fpointer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include <chrono>

#include "framework/stdforms.h"
#include "framework/toolbuttons.h"
#include "platform/db/cursor.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::fw {

namespace {

const ButtonDef kButtons[] = {
    {"topbtn", u"首筆", 'I', "zqtop.bmp", u"最前一筆"},
    {"backbtn", u"上筆", 'J', "zqback.bmp", u"上筆"},
    {"nextbtn", u"下筆", 'K', "zqnext.bmp", u"下筆"},
    {"endbtn", u"尾筆", 'L', "zqend.bmp", u"最後一筆"},
    {"browbtn", u"瀏灠", 'M', "zqbrowse.bmp", u"瀏灠"},
};

// The boxes at the ends and on an empty source.
void endBox(const char16_t* chinese) { msgbox(QStringLiteral("S") + txt(chinese)); }

}  // namespace

FPointer::FPointer(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const bool en = englishTexts();
    for (const ButtonDef& d : kButtons) {
        layout->addWidget(makeToolButton(this, d, en));
    }
    layout->addStretch();
    connect(button("topbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { top(); }); });
    connect(button("backbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { back(); }); });
    connect(button("nextbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { next(); }); });
    connect(button("endbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { end(); }); });
    connect(button("browbtn"), &QAbstractButton::clicked, this, [this] {
        if (browseAction) rt::guardData(browseAction);
    });
    if (setting::system::hideBrowse() == QLatin1String("!")) hideByRights(button("browbtn"));
}

QAbstractButton* FPointer::button(const QString& name) const {
    return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

StdForms* FPointer::window() const { return formsetOf(this); }

void FPointer::onoffbtn(int mode) {
    const bool first = mode != 1, last = mode != 2;
    setButtonEnabled(button("topbtn"), first);
    setButtonEnabled(button("backbtn"), first);
    setButtonEnabled(button("nextbtn"), last);
    setButtonEnabled(button("endbtn"), last);
}

void FPointer::finish(int state) {
    StdForms* w = window();
    db::DataSession& s = w->session();
    onoffbtn(state);
    if (potom)
        for (const QString& name : pitemtable)
            if (!name.trimmed().isEmpty())
                if (db::Cursor* line = s.cursor(name.trimmed())) line->requery();  // on its first row
    w->refresh();
}

bool FPointer::top() {
    StdForms* w = window();
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->top();
    if (!h->hasRow()) {
        msgbox(txt(u"S檔內無任何資料"));
        return false;
    }
    finish(1);
    return true;
}

bool FPointer::end() {
    StdForms* w = window();
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->bottom();
    if (!h->hasRow()) {
        msgbox(txt(u"S檔內無任何資料"));
        return false;
    }
    finish(2);
    return true;
}

bool FPointer::back() {
    StdForms* w = window();
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    // From the row on screen, as stored now: a row removed meanwhile by
    // another workstation still has its place in the key order.
    h->skip(-1);
    if (h->hasRow()) {
        finish(3);
        return true;
    }
    h->top();
    if (!h->hasRow()) {
        endBox(u"檔內無任何資料");
        return false;
    }
    QApplication::beep();
    endBox(u"已最上一筆");
    finish(1);
    return false;
}

bool FPointer::next() {
    StdForms* w = window();
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->skip(1);
    if (h->hasRow()) {
        finish(3);
        return true;
    }
    h->bottom();
    QApplication::beep();
    if (!h->hasRow()) {
        endBox(u"檔內無任何資料");
        return false;
    }
    endBox(u"已最後一筆");
    finish(2);
    return false;
}

double timeNextMoves(FPointer& navigator, int moves) {
    MsgboxAnswerer quiet;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i)
        if (!navigator.next() && !navigator.top()) break;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace zq::fw
