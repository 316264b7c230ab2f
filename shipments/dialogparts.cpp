/*
 * Builds the number fields of small dialogs, turns values into decimals and ties a dialog to its
 * caller's session.
 */
#include "shipments/dialogparts.h"

#include "framework/lookups.h"
#include "platform/db/schema.h"

namespace zq::shipments {

fw::Getkey* numberField(QWidget* parent, const char* name, const QString& caption, const QString& type,
                        const QString& picture) {
    auto* f = new fw::Getkey(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    // The definition needs a name before the type: "N(10,4)" is parsed as "n N(10,4)".
    f->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("n ") + type));
    f->text1()->setPicture(picture);
    f->setValue(QVariant::fromValue(Decimal()));
    return f;
}

Decimal decimalOf(const QVariant& v) {
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString().trimmed());
}

void joinCaller(fw::StdForms* window) {
    // Without a caller, or as its own caller, the window keeps its session.
    if (fw::StdForms* owner = fw::callerWindow(); owner && owner != window) window->shareSession(owner);
}

}  // namespace zq::shipments
