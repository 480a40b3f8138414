// DeviceReportListener.cpp - report server driven by the Qt event loop.
#include "DeviceReportListener.h"

#include <QSocketNotifier>

DeviceReportListener::DeviceReportListener(DeviceReportServer::Handler handler, QObject* parent)
    : QObject(parent), m_server(std::move(handler)) {
    m_sweep.setInterval(kSweepMs);
    connect(&m_sweep, &QTimer::timeout, this, [this] {
        m_server.ExpireOverdue();
        if (m_server.OpenConnections() == 0) m_sweep.stop();
    });
}

DeviceReportListener::~DeviceReportListener() { Close(); }

Status DeviceReportListener::Listen(uint32_t pid) {
    Result<std::string> path = DeviceReportSocketPath(pid, true);
    if (!path) return path.status();
    return ListenAt(*path);
}

Status DeviceReportListener::ListenAt(const std::string& path) {
    Close();
    if (Status s = m_server.Listen(path); !s) return s;
    m_notifier = std::make_unique<QSocketNotifier>(m_server.EventFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DeviceReportListener::OnActivated);
    return Status::Ok();
}

void DeviceReportListener::Close() {
    m_notifier.reset();
    m_sweep.stop();
    m_server.Close();
}

void DeviceReportListener::OnActivated() {
    m_server.Dispatch();
    if (m_server.OpenConnections() > 0) {
        if (!m_sweep.isActive()) m_sweep.start();
    } else {
        m_sweep.stop();
    }
}
