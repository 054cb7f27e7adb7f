/*
 * Fixes the binary contract between the program and the engine: the order of the virtual methods
 * is the order of vtable slots, so moving, adding or removing one makes calls land in the wrong
 * method. The iid and Base members drive the templates around them: ComObject walks Base to answer
 * QueryInterface, while ComPtr::query and EngineLibrary::create pass iid to ask for an object.
 * Archive work runs both ways: the program calls IInArchive or IOutArchive, and during that call
 * the engine calls back through the callback and stream interfaces.
 */
#pragma once
// The engine's COM-style interfaces, declared by us from their published
// method order. Interface IDs follow the engine's numbering scheme
// {23170F69-40C1-278A-0000-00GG00II0000}. On Linux the engine's IUnknown has
// no virtual destructor, so each vtable is the three IUnknown slots followed by
// the interface's own methods; the protected destructors keep it that way.
#include <cstdint>

#include "sevenzip/types.h"

namespace sevenzip {

// The group lands in data4[3] and the id in data4[5]: engine_iid(0x06, 0x60) is
// {23170F69-40C1-278A-0000-000600600000}.
constexpr GUID engine_iid(std::uint8_t group, std::uint8_t id) {
  return GUID{0x23170F69u, 0x40C1u, 0x278Au, {0x00, 0x00, 0x00, group, 0x00, id, 0x00, 0x00}};
}

// Has no Base, so it ends the walk in ComObject::find; the Base chain of each other interface has
// to arrive here.
struct IUnknown {
  static constexpr GUID iid{0x00000000u, 0x0000u, 0x0000u, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  // Success hands the caller a reference that it must release. Because of noexcept, an exception
  // leaving an implementation ends the process instead of unwinding into the engine.
  virtual HRESULT QueryInterface(const GUID& riid, void** out) noexcept = 0;
  virtual ULONG AddRef() noexcept = 0;
  virtual ULONG Release() noexcept = 0;

 protected:
  // Being protected, it also stops a delete through an interface pointer; objects end through
  // Release, where ComObject deletes the derived type.
  ~IUnknown() = default;
};

// Parent of the extract and update callbacks, so its two methods fill the slots between IUnknown's
// and their own.
struct IProgress : IUnknown {
  static constexpr GUID iid = engine_iid(0x00, 0x05);
  using Base = IUnknown;
  virtual HRESULT SetTotal(std::uint64_t total) noexcept = 0;
  virtual HRESULT SetCompleted(const std::uint64_t* complete_value) noexcept = 0;

 protected:
  ~IProgress() = default;
};

struct ISequentialInStream : IUnknown {
  static constexpr GUID iid = engine_iid(0x03, 0x01);
  using Base = IUnknown;
  // Reads up to size bytes; fewer (even 0 at the end) is not an error.
  virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept = 0;

 protected:
  ~ISequentialInStream() = default;
};

struct ISequentialOutStream : IUnknown {
  static constexpr GUID iid = engine_iid(0x03, 0x02);
  using Base = IUnknown;
  // A write may be short and still succeed, so the caller has to look at processed and send the
  // rest.
  virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* processed) noexcept = 0;

 protected:
  ~ISequentialOutStream() = default;
};

// Base must name the real C++ parent. A request for {03, 01} fails against this iid, moves on to
// ISequentialInStream and matches there.
struct IInStream : ISequentialInStream {
  static constexpr GUID iid = engine_iid(0x03, 0x03);
  using Base = ISequentialInStream;
  // The offset is signed and counted from a seek_origin value: -20 from kEnd in a 100-byte stream
  // gives position 80.
  virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept = 0;

 protected:
  ~IInStream() = default;
};

struct IOutStream : ISequentialOutStream {
  static constexpr GUID iid = engine_iid(0x03, 0x04);
  using Base = ISequentialOutStream;
  virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept = 0;
  virtual HRESULT SetSize(std::uint64_t new_size) noexcept = 0;

 protected:
  ~IOutStream() = default;
};

// Not part of the IInStream chain, so a stream that knows its size has to list this interface
// separately in its ComObject bases.
struct IStreamGetSize : IUnknown {
  static constexpr GUID iid = engine_iid(0x03, 0x06);
  using Base = IUnknown;
  virtual HRESULT GetSize(std::uint64_t* size) noexcept = 0;

 protected:
  ~IStreamGetSize() = default;
};

struct ICompressProgressInfo : IUnknown {
  static constexpr GUID iid = engine_iid(0x04, 0x04);
  using Base = IUnknown;
  virtual HRESULT SetRatioInfo(const std::uint64_t* in_size, const std::uint64_t* out_size) noexcept = 0;

 protected:
  ~ICompressProgressInfo() = default;
};

struct ICryptoGetTextPassword : IUnknown {
  static constexpr GUID iid = engine_iid(0x05, 0x10);
  using Base = IUnknown;
  // The engine frees the returned string with its own SysFreeString.
  virtual HRESULT CryptoGetTextPassword(BSTR* password) noexcept = 0;

 protected:
  ~ICryptoGetTextPassword() = default;
};

struct ICryptoGetTextPassword2 : IUnknown {
  static constexpr GUID iid = engine_iid(0x05, 0x11);
  using Base = IUnknown;
  // The flag tells an empty password from none: zero means no password is set. The string passes
  // to the engine, as Bstr::release() provides.
  virtual HRESULT CryptoGetTextPassword2(std::int32_t* password_is_defined, BSTR* password) noexcept = 0;

 protected:
  ~ICryptoGetTextPassword2() = default;
};

struct ISetProperties : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0x03);
  using Base = IUnknown;
  // The arrays run in parallel: names[i] belongs to values[i], for i below count.
  virtual HRESULT SetProperties(const wchar_t* const* names, const PROPVARIANT* values,
                                std::uint32_t count) noexcept = 0;

 protected:
  ~ISetProperties() = default;
};

struct IArchiveOpenCallback : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0x10);
  using Base = IUnknown;
  // Unlike IProgress::SetTotal, both totals come by pointer, and either may be null when it is not
  // known.
  virtual HRESULT SetTotal(const std::uint64_t* files, const std::uint64_t* bytes) noexcept = 0;
  virtual HRESULT SetCompleted(const std::uint64_t* files, const std::uint64_t* bytes) noexcept = 0;

 protected:
  ~IArchiveOpenCallback() = default;
};

struct IArchiveExtractCallback : IProgress {
  static constexpr GUID iid = engine_iid(0x06, 0x20);
  using Base = IProgress;
  // Called for an item before PrepareOperation and SetOperationResult. The stream handed out
  // carries a reference for the engine, which ComPtr::detach() can supply; a null stream means
  // nothing is written for the item.
  virtual HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out_stream,
                            std::int32_t ask_extract_mode) noexcept = 0;
  virtual HRESULT PrepareOperation(std::int32_t ask_extract_mode) noexcept = 0;
  virtual HRESULT SetOperationResult(std::int32_t result) noexcept = 0;

 protected:
  ~IArchiveExtractCallback() = default;
};

struct IArchiveOpenVolumeCallback : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0x30);
  using Base = IUnknown;
  virtual HRESULT GetProperty(PROPID prop_id, PROPVARIANT* value) noexcept = 0;
  // Asked by name for a further volume of a split archive; S_FALSE says that there is no such
  // volume.
  virtual HRESULT GetStream(const wchar_t* name, IInStream** in_stream) noexcept = 0;

 protected:
  ~IArchiveOpenVolumeCallback() = default;
};

struct IInArchive : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0x60);
  using Base = IUnknown;
  // S_FALSE means that the stream is not an archive of this format. The position limits how far in
  // the archive's start is searched for; null sets no limit. Items are read from the stream later,
  // so it must stay usable until Close.
  virtual HRESULT Open(IInStream* stream, const std::uint64_t* max_check_start_position,
                       IArchiveOpenCallback* open_callback) noexcept = 0;
  virtual HRESULT Close() noexcept = 0;
  virtual HRESULT GetNumberOfItems(std::uint32_t* count) noexcept = 0;
  virtual HRESULT GetProperty(std::uint32_t index, PROPID prop_id, PROPVARIANT* value) noexcept = 0;
  // indices == nullptr with count 0xFFFFFFFF means every item.
  virtual HRESULT Extract(const std::uint32_t* indices, std::uint32_t count, std::int32_t test_mode,
                          IArchiveExtractCallback* callback) noexcept = 0;
  virtual HRESULT GetArchiveProperty(PROPID prop_id, PROPVARIANT* value) noexcept = 0;
  virtual HRESULT GetNumberOfProperties(std::uint32_t* count) noexcept = 0;
  // The caller owns the returned name and has to free it; Bstr::out() takes it over.
  virtual HRESULT GetPropertyInfo(std::uint32_t index, BSTR* name, PROPID* prop_id, VARTYPE* type) noexcept = 0;
  virtual HRESULT GetNumberOfArchiveProperties(std::uint32_t* count) noexcept = 0;
  virtual HRESULT GetArchivePropertyInfo(std::uint32_t index, BSTR* name, PROPID* prop_id,
                                         VARTYPE* type) noexcept = 0;

 protected:
  ~IInArchive() = default;
};

// A format that reads a stream only forward (a tar on a pipe): items are
// listed as Extract reaches them.
struct IArchiveOpenSeq : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0x61);
  using Base = IUnknown;
  virtual HRESULT OpenSeq(ISequentialInStream* stream) noexcept = 0;

 protected:
  ~IArchiveOpenSeq() = default;
};

struct IArchiveUpdateCallback : IProgress {
  static constexpr GUID iid = engine_iid(0x06, 0x80);
  using Base = IProgress;
  // The index counts items of the new archive, while index_in_archive receives the old item's
  // number, or 0xFFFFFFFF when there is none.
  virtual HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                    std::uint32_t* index_in_archive) noexcept = 0;
  virtual HRESULT GetProperty(std::uint32_t index, PROPID prop_id, PROPVARIANT* value) noexcept = 0;
  virtual HRESULT GetStream(std::uint32_t index, ISequentialInStream** in_stream) noexcept = 0;
  virtual HRESULT SetOperationResult(std::int32_t result) noexcept = 0;

 protected:
  ~IArchiveUpdateCallback() = default;
};

struct IArchiveUpdateCallback2 : IArchiveUpdateCallback {
  static constexpr GUID iid = engine_iid(0x06, 0x82);
  using Base = IArchiveUpdateCallback;
  virtual HRESULT GetVolumeSize(std::uint32_t index, std::uint64_t* size) noexcept = 0;
  virtual HRESULT GetVolumeStream(std::uint32_t index, ISequentialOutStream** volume_stream) noexcept = 0;

 protected:
  ~IArchiveUpdateCallback2() = default;
};

struct IOutArchive : IUnknown {
  static constexpr GUID iid = engine_iid(0x06, 0xA0);
  using Base = IUnknown;
  // The count is that of the finished archive, not of the changes: adding 2 items to 10 kept ones
  // takes 12, and the callback is asked about indices 0 to 11.
  virtual HRESULT UpdateItems(ISequentialOutStream* out_stream, std::uint32_t count,
                              IArchiveUpdateCallback* callback) noexcept = 0;
  virtual HRESULT GetFileTimeType(std::uint32_t* type) noexcept = 0;

 protected:
  ~IOutArchive() = default;
};

}  // namespace sevenzip
