#pragma once
// The base of every engine-facing object we implement: an atomic reference
// count that starts at 1 and frees the object at 0, and a QueryInterface that
// answers the listed interfaces and the ones they derive from.
//
//   class MyStream final : public ComObject<MyStream, IInStream> { ... };
//   auto s = make_com<MyStream>(args...);   // ComPtr<MyStream>, count 1
//
// A class can answer further IIDs (for example a fresh password object) by
// defining `HRESULT query_extra(const GUID& riid, void** out) noexcept`.
#include <atomic>
#include <type_traits>
#include <utility>

#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

namespace sevenzip {

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  HRESULT QueryInterface(const GUID& riid, void** out) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (riid == IUnknown::iid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(self()));
    } else if (!(find<First>(riid, out) || ... || find<Rest>(riid, out))) {
      if constexpr (requires(Derived& d) { d.query_extra(riid, out); }) {
        return self()->query_extra(riid, out);
      }
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  ULONG AddRef() noexcept override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

  ULONG Release() noexcept override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete self();
    return left;
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 private:
  Derived* self() noexcept { return static_cast<Derived*>(this); }

  // Walks Interface, its Base, its Base's Base... up to (not including) IUnknown.
  template <class Interface, class Via = Interface>
  bool find(const GUID& riid, void** out) noexcept {
    if constexpr (std::is_same_v<Interface, IUnknown>) {
      return false;
    } else {
      if (riid == Interface::iid) {
        *out = static_cast<Interface*>(static_cast<Via*>(self()));
        return true;
      }
      return find<typename Interface::Base, Via>(riid, out);
    }
  }

  std::atomic<ULONG> refs_{1};
};

template <class T, class... Args>
ComPtr<T> make_com(Args&&... args) {
  return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace sevenzip
