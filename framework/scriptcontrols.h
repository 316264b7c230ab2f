#pragma once
// A window's controls as customer scripts reach them: ooKey is the form,
// its controls found by objectName (case-insensitive, nearest first).
#include <QPointer>
#include <QWidget>

#include "platform/script/scripthost.h"

namespace zq::script {

class WidgetControl : public ScriptControl {
    Q_OBJECT
public:
    WidgetControl(QWidget* widget, QWidget* captionOwner);
    QString kind(const QString& name) const override;
    QVariant get(const QString& name) const override;
    bool set(const QString& name, const QVariant& value) override;
    QObject* child(const QString& name) const override;
    QVariant call(const QString& name) override;

private:
    QWidget* find(const QString& name) const;
    QPointer<QWidget> m_widget, m_captionOwner;
};

// The root a host gives its scripts: `form`, with the caption and the own
// plain properties of `window` (the form's when null); no root once the
// form is gone.
ScriptHost::RootMaker widgetRoot(QWidget* form, QWidget* window = nullptr);

}  // namespace zq::script
