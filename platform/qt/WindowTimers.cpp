// WindowTimers.cpp - one QTimer per timer id.
#include "WindowTimers.h"

#include <QTimer>

#include <algorithm>

WindowTimers::WindowTimers(std::function<void(int id)> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

WindowTimers::~WindowTimers() = default;  // the timers are children

void WindowTimers::SetTimer(int id, int elapseMs) {
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_handler) m_handler(id);
        });
    }
    timer->start(std::max(elapseMs, kMinimumElapseMs));
}

bool WindowTimers::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    // The timer may be the one whose tick is running: stop now, delete later.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

bool WindowTimers::IsRunning(int id) const { return m_timers.count(id) != 0; }

int WindowTimers::IntervalOf(int id) const {
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : it->second->interval();
}
