// DaoErrorCapture.cpp - the thread's innermost capture.
#include "DaoErrorCapture.h"

#include "DaoException.h"

namespace {
thread_local DaoErrorCapture* t_current = nullptr;
}

DaoErrorCapture::DaoErrorCapture() : m_outer(t_current) { t_current = this; }
DaoErrorCapture::~DaoErrorCapture() { t_current = m_outer; }

DaoErrorCapture* DaoErrorCapture::Current() { return t_current; }

void DaoErrorCapture::Keep(const DaoException& e) {
    if (m_failed) return;
    m_failed = true;
    m_description = e.Description();
}
