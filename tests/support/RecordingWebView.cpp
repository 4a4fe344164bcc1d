/*
 * Fakes the platform web view for tests. Each call is logged in order and also sorted into its own
 * list, which clearCalls empties. While the factory lives, every new view made through the
 * platform is one of these.
 */
#include "RecordingWebView.h"

#include <QWidget>

RecordingWebView::RecordingWebView(QWidget *parent) : m_widget(new QWidget(parent))
{
    m_widget->setObjectName(QStringLiteral("RecordingWebView"));
}

RecordingWebView::~RecordingWebView()
{
    // Deleting through the QPointer does nothing when the parent has already destroyed the widget,
    // because data() is then null.
    delete m_widget.data();
}

void RecordingWebView::navigate(const QString &urlOrFile)
{
    m_calls << QStringLiteral("navigate ") + urlOrFile;
    m_navigations << urlOrFile;
}

void RecordingWebView::stop()
{
    m_calls << QStringLiteral("stop");
    ++m_stops;
}

void RecordingWebView::scrollTo(int x, int y)
{
    m_calls << QStringLiteral("scrollTo %1,%2").arg(x).arg(y);
    m_scrolls << QPoint(x, y);
}

void RecordingWebView::clearCalls()
{
    m_calls.clear();
    m_navigations.clear();
    m_stops = 0;
    m_scrolls.clear();
}

void RecordingWebView::finishLoad()
{
    m_busy = false;
    m_readyState = Complete;
    m_hasDocument = true;
    emit downloadComplete();
}

RecordingWebViewFactory::RecordingWebViewFactory()
{
    // The maker records each view it makes in a QPointer, so view() turns null once that view is
    // destroyed.
    platform::setWebViewFactory([this](QWidget *parent) {
        auto view = std::make_unique<RecordingWebView>(parent);
        m_last = view.get();
        return std::unique_ptr<platform::WebView>(std::move(view));
    });
}

RecordingWebViewFactory::~RecordingWebViewFactory()
{
    platform::setWebViewFactory({});
}
