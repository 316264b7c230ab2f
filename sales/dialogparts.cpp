#include "sales/dialogparts.h"

#include <QHBoxLayout>

namespace zq::sales {

fw::Scmdbtn* pictureButton(QWidget* parent, const char* name, const char* picture) {
    auto* b = new fw::Scmdbtn(QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    fw::setPicture(b, QString::fromLatin1(picture));
    b->setAutoDefault(false);
    return b;
}

void quitWith(fw::StdForms* w, QAbstractButton* quit, const QString& cancelled) {
    w->answerCancelled(cancelled);
    QObject::connect(quit, &QAbstractButton::clicked, w, [w, cancelled] {
        w->answerCancelled(cancelled);
        w->release();
    });
}

OkQuit okQuitRow(fw::StdForms* w, QBoxLayout* layout, const QString& cancelled) {
    auto* row = new QHBoxLayout;
    const OkQuit b{pictureButton(w->form(), "command1", "zqsure.bmp"), pictureButton(w->form(), "command2", "zqquit.bmp")};
    row->addWidget(b.ok);
    row->addWidget(b.quit);
    layout->addLayout(row);
    quitWith(w, b.quit, cancelled);
    return b;
}

}  // namespace zq::sales
