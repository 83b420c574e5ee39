/*
 * Converts between indents in whole points and marker positions in pixels, and draws a ruler frame
 * holding a line, tab ticks and three triangle markers. The RulerScale functions map an indent to
 * a marker's left edge and back again. IndentRuler places its markers by such positions. An event
 * filter on each marker turns left-button presses and releases, and mouse moves, into signals
 * carrying the marker and the pointer's x within it. The ruler keeps no indents itself: whoever
 * handles its signals moves the markers and reads their positions back.
 */
#include "documents/ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace RulerScale {

namespace {

constexpr double pixelsPerPoint = 4.0 / 3.0;
constexpr double pointsPerPixel = 0.75;
// The marker's tip stands on the indent: its left edge is that far before it.
constexpr int tipOffset = 4;

// Truncation toward zero, as the indents are whole points and the positions whole pixels.
int truncated(double value)
{
    // Truncates toward zero: 20.9 gives 20 and -1.5 gives -1.
    return int(value);
}

} // namespace

int firstIndLeft(int firstIndent)
{
    // A first indent of 15 points is 20 px, so the marker's left edge is at gutter + 16.
    return truncated(firstIndent * pixelsPerPoint) - tipOffset + gutter;
}

int leftIndLeft(int leftIndent, int firstIndent)
{
    // The left indent counts from the first line's indent, so the two are added before converting.
    return truncated((leftIndent + firstIndent) * pixelsPerPoint) - tipOffset + gutter;
}

int rightIndLeft(int clientWidth, int rightIndent)
{
    // The right marker is measured back from the ruler's right edge.
    return clientWidth - gutter - truncated((rightIndent + gutter) * pixelsPerPoint);
}

int firstIndentAt(int left, int dragOffset)
{
    // With the marker's left edge at gutter + 16 and a drag offset of 4, this gives 20 px, which
    // is 15 points.
    return truncated((left + dragOffset - gutter) * pointsPerPixel);
}

int leftIndentAt(int left, int dragOffset, int firstIndent)
{
    // The first indent is subtracted because the left indent is stored relative to it.
    return truncated((left + dragOffset - gutter) * pointsPerPixel) - firstIndent;
}

int rightIndentAt(int clientWidth, int left, int dragOffset)
{
    return truncated((clientWidth - left + dragOffset - 2) * pointsPerPixel) - 2 * gutter;
}

} // namespace RulerScale

namespace {

struct MarkerShape
{
    const char *name;
    int top;
    int width;
    int height;
    bool pointsDown;
};

// The order must match the Marker enum, since indexOf uses the enum's value as the index.
constexpr MarkerShape shapes[] = {
    {"FirstInd", 2, RulerScale::firstIndWidth, 9, true},
    {"LeftInd", 12, RulerScale::leftIndWidth, 11, false},
    {"RightInd", 14, RulerScale::rightIndWidth, 12, false},
};

int indexOf(IndentRuler::Marker marker)
{
    return int(marker);
}

// A marker: a small triangle pointing at the ruler line.
class MarkerWidget : public QWidget
{
public:
    MarkerWidget(const MarkerShape &shape, QWidget *parent) : QWidget(parent), m_down(shape.pointsDown)
    {
        setObjectName(QString::fromLatin1(shape.name));
        setFixedSize(shape.width, shape.height);
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width() - 1;
        // The triangle is at most 8 px tall, whatever the widget's height.
        const qreal h = std::min<qreal>(height() - 1, 8);
        QPainterPath path;
        // The first-line marker sits above the line and points down; the other two sit below it
        // and point up.
        if (m_down) {
            path.moveTo(0, 0);
            path.lineTo(w, 0);
            path.lineTo(w / 2, h);
        } else {
            path.moveTo(w / 2, 0);
            path.lineTo(w, h);
            path.lineTo(0, h);
        }
        path.closeSubpath();
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(palette().color(QPalette::Button));
        p.drawPath(path);
    }

private:
    bool m_down;
};

} // namespace

IndentRuler::IndentRuler(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFixedHeight(26);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("RulerLine"));
    m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The width 100 is temporary; resizeEvent sets the real one.
    m_line->setGeometry(contentsRect().left() + 4, contentsRect().top() + 12, 100, 2);

    for (int i = 0; i < 3; ++i) {
        auto *marker = new MarkerWidget(shapes[i], this);
        // Every marker starts at the contents' left edge until setMarkerLeft places it.
        marker->move(contentsRect().left(), contentsRect().top() + shapes[i].top);
        marker->installEventFilter(this);
        m_markers[i] = marker;
    }
}

int IndentRuler::clientWidth() const
{
    return contentsRect().width();
}

int IndentRuler::markerLeft(Marker marker) const
{
    // Measured from the contents' left edge, the same origin setMarkerLeft uses.
    return m_markers[indexOf(marker)]->x() - contentsRect().left();
}

void IndentRuler::setMarkerLeft(Marker marker, int left)
{
    QWidget *widget = m_markers[indexOf(marker)];
    widget->move(contentsRect().left() + left, widget->y());
}

int IndentRuler::markerWidth(Marker marker)
{
    return shapes[indexOf(marker)].width;
}

QWidget *IndentRuler::markerWidget(Marker marker) const
{
    return m_markers[indexOf(marker)];
}

void IndentRuler::setTabStop(qreal pixels)
{
    // A distance of zero or less keeps the previous one, though the ruler still repaints.
    if (pixels > 0)
        m_tabStop = pixels;
    update();
}

void IndentRuler::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect client = contentsRect();
    // A tick at each default tab stop, where a tab typed in the text would stop.
    for (qreal x = RulerScale::gutter + m_tabStop; x < client.width(); x += m_tabStop) {
        const int at = client.left() + int(x);
        p.drawLine(at, client.top() + 3, at, client.top() + 8);
    }
}

void IndentRuler::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The line spans the contents' width less 4 px on each side.
    m_line->setGeometry(contentsRect().left() + 4, contentsRect().top() + 12, clientWidth() - 2 * 4, 2);
    Q_EMIT resized();
}

bool IndentRuler::eventFilter(QObject *watched, QEvent *event)
{
    // Presses, moves and releases on a marker are consumed here, so the marker widget itself never
    // gets them. Press and release signals are sent only for the left button.
    for (int i = 0; i < 3; ++i) {
        if (watched != m_markers[i])
            continue;
        const auto marker = Marker(i);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                Q_EMIT markerPressed(marker, int(mouse->position().x()));
            return true;
        }
        case QEvent::MouseMove:
            Q_EMIT markerMoved(marker, int(static_cast<QMouseEvent *>(event)->position().x()));
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                Q_EMIT markerReleased(marker);
            return true;
        default:
            break;
        }
    }
    // Other events, and events of other objects, go on to QFrame.
    return QFrame::eventFilter(watched, event);
}
