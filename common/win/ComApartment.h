#pragma once
// Membership of the calling thread in a COM apartment for a scope; left again only when this
// scope joined it.
#include <objbase.h>

class TScopedApartment {
public:
    explicit TScopedApartment(DWORD model = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
        : FResult(CoInitializeEx(nullptr, model)) {}
    ~TScopedApartment() {
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TScopedApartment(const TScopedApartment&) = delete;
    TScopedApartment& operator=(const TScopedApartment&) = delete;

private:
    HRESULT FResult;
};
