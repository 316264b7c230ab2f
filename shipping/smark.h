#pragma once
// The shipping-mark master `smark` (modeless): marks under a code, a text
// or, when setting 1/308 is "1", a picture named by its path; and the pick
// list of mark codes `seekmark`.
#include "framework/recordwindow.h"
#include "runtime/windows.h"

namespace zq::fw {
class Getimage;
class Textget;
}  // namespace zq::fw

namespace zq::shipping {

class SmarkWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit SmarkWindow(const rt::WindowArgs& args = {});

    fw::Textget* markText() const;
    fw::Getimage* picture() const;
    // Marks are pictures (setting 1/308 "1").
    static bool pictureMarks();
};

// Registers smark and seekmark.
void registerMarks();

}  // namespace zq::shipping
