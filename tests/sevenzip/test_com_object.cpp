/*
 * Checks the ComObject base class, the numbering of interface ids and the PropVariant wrapper. A
 * small class with two interface chains stands for a real callback: the test asks it for each
 * interface, compares the pointers and follows its lifetime through a flag. The PropVariant part
 * makes values of one type, reads them as another and passes ownership of a string along.
 */
#include "sevenzip/com_object.h"

#include <gtest/gtest.h>

#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

// Two interface chains in one object, as an update callback has.
class TwoChains final : public ComObject<TwoChains, IArchiveUpdateCallback2, ICryptoGetTextPassword2> {
 public:
  // The flag belongs to the caller and has to outlive the object, since the destructor writes to
  // it.
  explicit TwoChains(bool* destroyed) : destroyed_(destroyed) {}
  HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
  HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
  HRESULT GetUpdateItemInfo(std::uint32_t, std::int32_t*, std::int32_t*, std::uint32_t*) noexcept override {
    return S_OK;
  }
  HRESULT GetProperty(std::uint32_t, PROPID, PROPVARIANT*) noexcept override { return S_OK; }
  HRESULT GetStream(std::uint32_t, ISequentialInStream**) noexcept override { return S_OK; }
  HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }
  HRESULT GetVolumeSize(std::uint32_t, std::uint64_t*) noexcept override { return S_OK; }
  HRESULT GetVolumeStream(std::uint32_t, ISequentialOutStream**) noexcept override { return S_OK; }
  HRESULT CryptoGetTextPassword2(std::int32_t* defined, BSTR* password) noexcept override {
    *defined = 7;
    *password = nullptr;
    return S_OK;
  }
  // Reached through QueryInterface for an id that the two chains don't answer. It takes no
  // reference itself.
  HRESULT query_extra(const GUID& riid, void** out) noexcept {
    if (riid != IStreamGetSize::iid) return E_NOINTERFACE;
    *out = this;  // only compared, never called
    // An unusual success code, so the test can see that this result is passed on unchanged.
    return S_FALSE;
  }

 private:
  // The destructor is private, so outside code can't delete the object past its reference count;
  // the base needs this access to do so.
  friend class ComObject<TwoChains, IArchiveUpdateCallback2, ICryptoGetTextPassword2>;
  ~TwoChains() { *destroyed_ = true; }
  bool* destroyed_;
};

}  // namespace

TEST(ComObject, AnswersEveryInterfaceOfEachChainWithTheRightPointer) {
  bool destroyed = false;
  auto object = make_com<TwoChains>(&destroyed);
  // Gives back the reference at once. The pointer may still be compared because object keeps its
  // own reference.
  const auto as = [&](const GUID& iid) {
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(iid, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    return out;
  };
  TwoChains* raw = object.get();
  EXPECT_EQ(as(IProgress::iid), static_cast<IProgress*>(raw));
  EXPECT_EQ(as(IArchiveUpdateCallback::iid), static_cast<IArchiveUpdateCallback*>(raw));
  EXPECT_EQ(as(IArchiveUpdateCallback2::iid), static_cast<IArchiveUpdateCallback2*>(raw));
  // The class contains IUnknown twice, once in each chain, so a direct cast would be ambiguous.
  // COM requires one identity pointer per object, and here it comes from the first chain.
  EXPECT_EQ(as(IUnknown::iid), static_cast<IUnknown*>(static_cast<IArchiveUpdateCallback2*>(raw)));

  // Calls through the second chain land in the right method.
  auto password = object.query<ICryptoGetTextPassword2>();
  ASSERT_TRUE(password);
  std::int32_t defined = 0;
  BSTR text = nullptr;
  EXPECT_EQ(password->CryptoGetTextPassword2(&defined, &text), S_OK);
  // The 7 is written only by TwoChains::CryptoGetTextPassword2, so it proves that the call reached
  // that method.
  EXPECT_EQ(defined, 7);

  // Starts as a non-null dummy, so the check below can see that a failed query clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IInArchive::iid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(IStreamGetSize::iid, &out), S_FALSE);
  EXPECT_EQ(object->QueryInterface(IProgress::iid, nullptr), E_INVALIDARG);

  // password holds a reference of its own; the object must live until object, the last holder,
  // lets go.
  password.reset();
  EXPECT_FALSE(destroyed);
  object.reset();
  EXPECT_TRUE(destroyed);
}

TEST(ComObject, InterfaceIdsFollowTheEngineNumbering) {
  // The three ids differ only in the fourth and sixth of their last eight bytes.
  EXPECT_EQ(IInArchive::iid, (GUID{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, 0x06, 0, 0x60, 0, 0}}));
  EXPECT_EQ(IOutStream::iid, (GUID{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, 0x03, 0, 0x04, 0, 0}}));
  EXPECT_EQ(ICryptoGetTextPassword2::iid, (GUID{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, 0x05, 0, 0x11, 0, 0}}));
}

TEST(PropVariant, ReadersAcceptTheirTypesOnly) {
  // The test stops here when no engine loads, rather than being skipped.
  ASSERT_TRUE(engine_library().has_value());
  EXPECT_EQ(PropVariant::from_u32(7).u64(), 7u);
  // The value is 2^32 + 2; reading it as 32 bits keeps the low half, 2.
  EXPECT_EQ(PropVariant::from_u64(0x1'0000'0002ull).u32(), 2u);
  EXPECT_EQ(PropVariant::from_u64(5).filetime(), std::nullopt);
  // Both halves are non-zero, 1 above and 2 below, so swapped or lost halves would show.
  EXPECT_EQ(PropVariant::from_filetime(0x1'0000'0002ull).filetime(), 0x1'0000'0002ull);
  EXPECT_TRUE(PropVariant::from_bool(true).is_true());
  // A number is not a boolean, even when it is 1.
  EXPECT_FALSE(PropVariant::from_u32(1).is_true());
  EXPECT_EQ(PropVariant::from_utf8("n\u00e3o").text(), "n\u00e3o");
  EXPECT_EQ(PropVariant::from_u32(1).text(), std::nullopt);
  EXPECT_TRUE(PropVariant().empty());

  PROPVARIANT target{};
  // The temporary dies at the end of this statement, so the string must have passed to target by
  // then. target is a plain struct and frees nothing itself.
  PropVariant::from_utf8("handed over").move_to(&target);
  PropVariant owner;
  *owner.out() = target;  // freed once, by owner
  EXPECT_EQ(owner.text(), "handed over");
}
