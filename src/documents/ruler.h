#pragma once

#include <QFrame>

class QMouseEvent;

// Where the ruler's indent markers stand for a paragraph's indents, and back. Indents are in
// points, positions in pixels from the left of the ruler's client area; the text starts after
// a gutter of 6 pixels, and a point is 4/3 of a pixel at 96 pixels per inch. A marker dropped
// where it was placed gives back the same indent.
namespace RulerScale {

constexpr int gutter = 6;
constexpr int firstIndWidth = 10;
constexpr int leftIndWidth = 10;
constexpr int rightIndWidth = 9;

// The markers' left edges. The left indent counts from the first-line indent.
int firstIndLeft(int firstIndent);
int leftIndLeft(int leftIndent, int firstIndent);
int rightIndLeft(int clientWidth, int rightIndent);

// The indents a marker dropped at a left edge gives; dragOffset is half the dragged marker's
// width.
int firstIndentAt(int left, int dragOffset);
int leftIndentAt(int left, int dragOffset, int firstIndent);
int rightIndentAt(int clientWidth, int left, int dragOffset);

} // namespace RulerScale

// The ruler above the editor: ticks at the default tab stops, a line, and three markers the
// doctor drags to set the caret paragraph's first-line, left and right indents. The ruler only
// reports the pointer; the window moves the markers and sets the indents.
class IndentRuler : public QFrame
{
    Q_OBJECT
public:
    enum class Marker { First, Left, Right };

    explicit IndentRuler(QWidget *parent = nullptr);

    // Positions relative to the client area (inside the one-pixel border).
    int clientWidth() const;
    int markerLeft(Marker marker) const;
    void setMarkerLeft(Marker marker, int left);
    static int markerWidth(Marker marker);
    QWidget *markerWidget(Marker marker) const;

    // The distance between two default tab stops, in pixels.
    void setTabStop(qreal pixels);

Q_SIGNALS:
    // x is the pointer's position relative to the marker.
    void markerPressed(IndentRuler::Marker marker, int x);
    void markerMoved(IndentRuler::Marker marker, int x);
    void markerReleased(IndentRuler::Marker marker);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_markers[3] = {};
    QFrame *m_line = nullptr;
    qreal m_tabStop = 48;
};
