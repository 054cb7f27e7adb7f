#pragma once
// An owning pointer to a reference-counted engine object: releases what it
// holds, adds a reference when copied.
#include <utility>

#include "sevenzip/interfaces.h"

namespace sevenzip {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller already owns (a fresh object, an out parameter).
  static ComPtr adopt(T* raw) {
    ComPtr p;
    p.ptr_ = raw;
    return p;
  }
  // Shares an object someone else owns: adds a reference.
  static ComPtr share(T* raw) {
    if (raw) raw->AddRef();
    return adopt(raw);
  }

  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U>
  ComPtr(ComPtr<U>&& other) noexcept : ptr_(other.detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() noexcept {
    if (T* p = std::exchange(ptr_, nullptr)) p->Release();
  }
  // For out parameters: drops the current object first.
  T** out() noexcept {
    reset();
    return &ptr_;
  }
  void** out_void() noexcept { return reinterpret_cast<void**>(out()); }
  // Gives the reference away (to an engine out parameter).
  T* detach() noexcept { return std::exchange(ptr_, nullptr); }

  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

  // Asks the object for another of its interfaces; empty when it has none.
  template <class I>
  ComPtr<I> query() const noexcept {
    ComPtr<I> result;
    if (ptr_ && ptr_->QueryInterface(I::iid, result.out_void()) != S_OK) result.reset();
    return result;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace sevenzip
