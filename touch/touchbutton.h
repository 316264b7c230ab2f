#pragma once
// The common part of the menu, category, goods and menu-item buttons: the
// caption label gname, a borderless touch area over the whole button, the
// caption and back colours as colour numbers, and the sunk look a touch on
// the caption gives.
#include <QLabel>
#include <QWidget>

namespace zq::touch {

class Host;
class Shape;

class TouchButton : public QWidget {
    Q_OBJECT

public:
    // `area` names the touch area (Shape1, Shape3).
    TouchButton(Host& host, int borderWidth, const QString& area, QWidget* parent = nullptr);

    QLabel* gname() const { return m_gname; }
    Shape* touchArea() const { return m_area; }
    int borderWidth() const { return m_border; }

    qint64 captionColour() const { return m_caption; }
    qint64 backColour() const { return m_back; }
    void setCaptionColour(qint64 colour);
    void setBackColour(qint64 colour);
    // The caption font: `name` and `size`.
    void setCaptionFont(const QString& name, double size);

    // Container effect: 0 flat, 1 sunk.
    int specialEffect = 0;

    virtual void refresh() {}
    // The touch; false when it ended early (a refusal or a failed query).
    virtual bool touch() = 0;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lays the children other than the caption and the touch area.
    virtual void placeChildren() {}

    Host& m_host;

private:
    QLabel* m_gname;
    Shape* m_area;
    int m_border;
    qint64 m_caption = 0, m_back = 0;
};

}  // namespace zq::touch
