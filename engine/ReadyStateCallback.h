#pragma once

#include "RequestCallback.h"

#include <atomic>

class HttpClient;

// The callback an HttpClient hands to its requests: forwards every ready-state change to the
// client's OnReadyStateChange. All callbacks share one reference count, so that the program can
// check that no request still holds one once the queries are gone.
class ReadyStateCallback final : public RequestCallback
{
public:
    ReadyStateCallback(HttpClient& owner, std::atomic<int>& refCount) : m_owner(owner), m_refCount(refCount)
    {}
    ReadyStateCallback(const ReadyStateCallback&) = delete;
    ReadyStateCallback& operator=(const ReadyStateCallback&) = delete;

    int AddRef() override { return ++m_refCount; }
    int Release() override { return --m_refCount; }
    void Invoke() override;

private:
    HttpClient& m_owner;
    std::atomic<int>& m_refCount;
};
