/*
 * Shows one goods description in an edit box and keeps the window's answer equal to the box's
 * text. The answer is set once at the start and again on each change, so closing without OK
 * returns the text too.
 */
#include "masterdata/editdesc.h"

#include <QStyle>
#include <QVBoxLayout>

#include "framework/controls.h"

namespace zq::md {

EditDesc::EditDesc(const rt::WindowArgs& args) : StdForms(QStringLiteral("editdesc"), false) {
    setWindowTitle(QStringLiteral("產品規格說明"));
    auto* l = new QVBoxLayout(form());
    m_edit = new fw::Textget(form());
    m_edit->setObjectName(QStringLiteral("edit1"));
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto request = args.as<EditDescRequest>();
    m_edit->setValue(request.text);
    l->addWidget(m_edit);
    m_ok = new fw::Scmdbtn(QString(), form());
    m_ok->setObjectName(QStringLiteral("command1"));
    fw::setPicture(m_ok, QStringLiteral("zqsure.bmp"));
    m_ok->setAutoDefault(false);
    l->addWidget(m_ok, 0, Qt::AlignRight);
    // Every way out answers the text as it stands.
    answerPicked(m_edit->value());
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { answerPicked(m_edit->value()); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        answerPicked(m_edit->value());
        release();
    });
    resize(560, 360);
    initialize(args);
    // Set after initialize, this caption with the goods code replaces the general one given at the
    // top.
    setWindowTitle(request.goodno.trimmed() + QStringLiteral(" 貨品規格說明"));
    // A mode of zero or below falls back to Browse.
    setPcondflag(request.mode > 0 ? request.mode : fw::ModeBrowse);
}

}  // namespace zq::md
