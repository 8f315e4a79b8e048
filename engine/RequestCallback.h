#pragma once

// What a request calls when its ready state changes. The request holds one reference on its
// callback (AddRef when attached, Release when detached) and calls Invoke on the UI thread.
// Release never frees anything: the callback belongs to whoever embeds it.
class RequestCallback
{
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void Invoke() = 0;

protected:
    ~RequestCallback() = default;
};
