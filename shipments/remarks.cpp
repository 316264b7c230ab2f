/*
 * Opens a small text box on the remark of the line where the opener's view currently stands. One
 * class serves four registered names, which differ in the view bound and in the look of the close
 * button. Edits go through the binding, so closing the window saves nothing itself.
 */
#include "shipments/remarks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

RemarkPopup::RemarkPopup(const RemarkMember& member, const rt::WindowArgs& args)
    : StdForms(QStringLiteral("stdforms"), false) {
    setWindowTitle(QStringLiteral("備註"));
    setMinMaxButtons(false);
    pxytype = 5;
    joinCaller(this);
    auto* l = new QVBoxLayout(form());
    m_box = new fw::Stextbox(form());
    m_box->setObjectName(QStringLiteral("stextbox1"));
    m_box->penablephrase = true;
    m_box->bind(member.lines, QStringLiteral("rem"));
    l->addWidget(m_box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (member.captionedClose) {
        m_close = new fw::Scmdbtn(QStringLiteral("離開"), form());
        m_close->setObjectName(QStringLiteral("command1"));
        m_close->setAutoDefault(false);
    } else {
        m_close = pictureButton(form(), "command1", "zqquit.bmp");
    }
    buttons->addWidget(m_close);
    l->addLayout(buttons);
    // The empty answer is set before the window can close, and the close button only releases.
    answerCancelled(QString());
    connect(m_close, &QPushButton::clicked, this, [this] { release(); });
    initialize(args);
    setPcondflag(args.as<fw::DialogRequest>().mode);
    refresh();
    // Tested after setPcondflag(), which puts the opener's mode in place; in other modes the box
    // does not take the focus.
    if (pcondflag() == fw::ModeNew || pcondflag() == fw::ModeEdit) m_box->setFocus(Qt::OtherFocusReason);
}

void registerRemarkPopups() {
    const auto reg = [](const char* name, RemarkMember m) {
        // The member is captured by value because the creator outlives this call.
        rt::registerWindow(QString::fromLatin1(name), [m](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new RemarkPopup(m, a));
        });
    };
    reg("outrem", {QStringLiteral("opitem_v"), true});
    reg("outbrem", {QStringLiteral("obitem_v"), false});
    reg("inprem", {QStringLiteral("ipitem_v"), true});
    reg("inpbrem", {QStringLiteral("ibitem_v"), true});
}

}  // namespace zq::shipments
