/*
 * Describes the shipping-mark master as data and leaves the editing to RecordWindow. One setting
 * decides whether a mark is a text or a picture; smarkDesc() reads it through pictureMarks() and
 * hides the field that does not apply. registerMarks() adds the window and the pick list that the
 * description names for choosing a code.
 */
#include "shipping/smark.h"

#include <QAbstractButton>

#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::shipping {

namespace {

// Built anew for each window, so the setting is read as the window is created. Both fields are
// always described and exactly one is hidden.
fw::RecordDesc smarkDesc() {
    using fw::Control;
    const bool pictures = SmarkWindow::pictureMarks();
    return {.name = QStringLiteral("smark"),
            .title = QStringLiteral("嘜頭資料管理系統"),
            .db = QStringLiteral("tr"),
            .table = QStringLiteral("smark"),
            .tag = QStringLiteral("smarkn"),
            .key = QStringLiteral("smarkno"),
            .keyCaption = QStringLiteral("嘜頭代號"),
            .keyPick = QStringLiteral("seekmark"),
            .helpBar = true,
            .fields = {{.column = QStringLiteral("context"),
                        .caption = QStringLiteral("嘜    頭"),
                        .control = Control::Memo,
                        .phrase = true,
                        .hidden = pictures},
                       {.column = QStringLiteral("photopath"),
                        .caption = QStringLiteral("照片檔名"),
                        .control = Control::Picture,
                        .hidden = !pictures}}};
}

}  // namespace

bool SmarkWindow::pictureMarks() { return setting::trade::shipmarkPicture.flag(); }

SmarkWindow::SmarkWindow(const rt::WindowArgs& args) : RecordWindow(smarkDesc()) {
    // The buttons belong to the base window, so they exist by now; each is shown or hidden by the
    // user's rights.
    for (const char* n : {"seabtn", "prnbtn"}) fw::hideByRights(cmd()->button(QString::fromLatin1(n)));
    fw::hideByRights(nav()->button(QStringLiteral("browbtn")));
    resize(640, 420);
    finish(args);
}

// Found by its column name, which must stay the one used in smarkDesc().
fw::Textget* SmarkWindow::markText() const { return control<fw::Textget>(QStringLiteral("context")); }

// Found by type, which is enough while the description has a single picture field; null when there
// is none.
fw::Getimage* SmarkWindow::picture() const { return form()->findChild<fw::Getimage*>(); }

void registerMarks() {
    rt::registerWindow(QStringLiteral("smark"), [](const rt::WindowArgs& a) -> QWidget* { return new SmarkWindow(a); });
    fw::GridColumn text{QStringLiteral("context"), QStringLiteral("嘜   頭    內    容"), 40};
    // The name must match keyPick in smarkDesc(), and the code is the first column of the list.
    rt::registerWindow(QStringLiteral("seekmark"),
                       fw::pickListCreator({QStringLiteral("嘜頭選擇視窗"),
                                            QStringLiteral("smark_sv"),
                                            {{QStringLiteral("smarkno"), QStringLiteral("嘜頭代號")}, text}}));
}

}  // namespace zq::shipping
