#pragma once
// A call that runs at most once per interval however often it is asked for:
// the first request runs at once, those that follow within the interval run
// once at its end, so the last request is always served. For writes to disk
// that would otherwise follow every mouse move of a drag.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class CThrottledCall : public QObject {
public:
    CThrottledCall(std::chrono::milliseconds interval, std::function<void()> call);

    void Request();
    // A run still owed happens now; none when nothing is owed.
    void Flush();
    bool IsOwed() const { return m_timer.isActive(); }

private:
    void Run();

    std::chrono::milliseconds m_interval;
    std::function<void()> m_call;
    QTimer m_timer;
    QElapsedTimer m_sinceRun;
};
