// Reading and writing title-engine XML documents through libxml2, with the parser's limits.
#include "Components/REZEngine/REZEngine/Archive.h"

#include <fcntl.h>
#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Components/REZEngine/REZEngine/HexText.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// Turns an ArchiveItem tree into XML text and back. Writing builds a libxml2 document from the
// root item, dumps it as UTF-8 and, for a file, swaps it in through a temporary file. Reading
// checks the size, parses with document types refused, checks the root element's name and builds a
// new item tree that replaces the old one only at the end. Both directions recurse one call per
// element level and stop at the same depth limit. Failures return false or an empty string and
// leave their reason in the archive's last error.
const char* kRootName = "rezDocument";

// libxml2's global state is set up once and never released: other threads (the project
// archives) may be parsing at any time.
void EnsureXmlLibraryReady() {
  static std::once_flag once;
  // Threads that arrive during the first call wait here until it has finished, so none goes on
  // with a half-initialised library.
  std::call_once(once, [] { xmlInitParser(); });
}

// Only a view into the string: it is valid while that string lives unchanged, which is why callers
// keep converted text in a local variable until libxml2 has copied it.
const xmlChar* Xml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string Text(const xmlChar* text) { return text ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

// Whether XML 1.0 can hold `text`: valid UTF-8 and no control characters but tab, LF and CR.
bool IsXmlText(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    // Goes in as the number of bytes left, at most 4, and comes back as the number the character
    // used. For the bytes C3 A9 it is 2 both times; a lone C3 at the end goes in as 1 and is
    // rejected.
    int length = static_cast<int>(std::min<size_t>(text.size() - at, 4));
    int c = xmlGetUTF8Char(bytes + at, &length);
    if (c < 0 || length <= 0 || !xmlIsCharQ(c)) return false;
    at += static_cast<size_t>(length);
  }
  return true;
}

// Names are written out without escaping, so they must be valid beforehand: "_2nd" passes, "2nd"
// does not.
bool IsXmlName(const std::string& name) { return !name.empty() && xmlValidateNameValue(Xml(name)) == 1; }

bool WriteItem(xmlDocPtr document, xmlNodePtr parent, const ArchiveItem& item, int32_t depth, std::string& error) {
  // The root has depth 0, so with a limit of 256 the deepest element accepted has depth 255.
  if (depth >= Archive::kMaxDepth) {
    error = "the item tree is nested too deeply";
    return false;
  }
  if (!IsXmlName(item.GetName())) {
    error = "\"" + item.GetName() + "\" is not an element name";
    return false;
  }
  xmlNodePtr element = xmlNewDocNode(document, nullptr, Xml(item.GetName()), nullptr);
  if (!element) {
    error = "out of memory";
    return false;
  }
  // The element is attached before anything else can fail, so freeing the document in
  // WriteDocument also frees a half-built tree.
  if (parent) {
    xmlAddChild(parent, element);
  } else {
    xmlDocSetRootElement(document, element);
  }
  for (const auto& [name, value] : item.GetAttributes()) {
    std::string text = value.AsString();
    if (!IsXmlName(name) || !IsXmlText(text)) {
      error = "attribute \"" + name + "\" of <" + item.GetName() + "> cannot be written as XML";
      return false;
    }
    xmlNewProp(element, Xml(name), Xml(text));
  }
  const Value& content = item.GetContent();
  // Binary content goes out as hex in a CDATA section. The section type is what lets ReadItem take
  // it as data whatever its length, where plain text has to pass a count first.
  if (content.GetType() == vtData) {
    std::string hex = BytesToHex(content.AsData(), content.GetDataLength());
    xmlAddChild(element, xmlNewCDataBlock(document, Xml(hex), static_cast<int>(hex.size())));
  } else if (content.GetType() != vtUndefined) {
    std::string text = content.AsString();
    if (!IsXmlText(text)) {
      error = "the text of <" + item.GetName() + "> holds characters XML cannot hold";
      return false;
    }
    xmlAddChild(element, xmlNewDocText(document, Xml(text)));
  }
  for (const ArchiveItem& child : item.GetChildren()) {
    if (!WriteItem(document, element, child, depth + 1, error)) return false;
  }
  return true;
}

Value DataFromHex(const std::string& text, int32_t pairs) {
  std::vector<uint8_t> bytes(static_cast<size_t>(pairs));
  // The pair count only sizes the buffer; the number of bytes really decoded sets the length of
  // the value. With 6 pairs counted and 5 decoded, the value holds 5 bytes.
  int32_t decoded = 0;
  if (pairs > 0) HexToBytes(text, bytes.data(), pairs, &decoded);
  return Value(bytes.data(), decoded);  // white space inside counts but decodes nothing
}

bool ReadItem(xmlDocPtr document, xmlNodePtr element, ArchiveItem& item, int32_t depth, std::string& error) {
  if (depth >= Archive::kMaxDepth) {
    error = "the document is nested too deeply";
    return false;
  }
  item.SetName(Text(element->name));
  // Only the first child node decides the content. Text that follows a child element is not read.
  xmlNodePtr first = element->children;
  if (first && first->type == XML_CDATA_SECTION_NODE) {
    std::string text = Text(first->content);
    item.SetContent(DataFromHex(text, CountHexPairs(text)));
  } else if (first && first->type == XML_TEXT_NODE) {
    std::string text = Text(first->content);
    int32_t pairs = CountHexPairs(text);
    // Plain text may also be hex data, so the pair count decides: 4 pairs stay text, 5 or more are
    // decoded to bytes. The original text is handed over as well on the next line, since decoding
    // changes the form of the content.
    item.SetContent(pairs < 5 ? Value(text) : DataFromHex(text, pairs));
    item.SetContentText(text);
  }
  for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
    // Joins the attribute's nodes into one newly allocated string, which has to be released with
    // xmlFree. It can be null for an empty value, which Text turns into "".
    xmlChar* value = xmlNodeListGetString(document, attribute->children, 1);
    item.SetAttribute(Text(attribute->name), Value(Text(value)));
    if (value) xmlFree(value);
  }
  for (xmlNodePtr child = element->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    ArchiveItem childItem;
    if (!ReadItem(document, child, childItem, depth + 1, error)) return false;
    item.AddChild(std::move(childItem));
  }
  return true;
}

// Documents never carry a document type declaration; one is refused before its internal
// subset (and any entity in it) is parsed.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto parser = static_cast<xmlParserCtxtPtr>(context);
  parser->_private = parser;  // marks the refusal for the caller
  xmlStopParser(parser);
}

std::string ParserError(xmlParserCtxtPtr parser) {
  // The refusal mark is tested first, because a stopped parse has no parser message that names the
  // real cause. Call this before the context is freed, as the error record belongs to it.
  if (parser->_private == parser) return "document type declarations are not accepted";
  const xmlError* error = xmlCtxtGetLastError(parser);
  if (!error || !error->message) return "the text is not a well-formed XML document";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return "line " + std::to_string(error->line) + ": " + message;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
  static std::atomic<unsigned> counter{0};
  // The temporary file lies beside the target, so the later rename stays within one file system.
  // The process id separates processes and the counter separates calls: the first call in process
  // 42 for "a.xml" uses "a.xml.tmp-42-0".
  std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  // A write may take only part of the data or be interrupted by a signal, so the loop goes on from
  // the count reached so far.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // The data is flushed to disk before the rename, so the target name does not come to point at
  // contents still waiting to be written.
  bool ok = written == text.size() && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  // The close comes first in the condition so that it runs even after a failed write; its own
  // failure also prevents the rename.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Checks the opened file itself, not the path again. This also turns away directories, which can
  // be opened for reading on some systems.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    error = path + " is not a file";
    return false;
  }
  // Checked before the buffer is allocated. Exactly 64 MiB is accepted, one byte more is not.
  if (static_cast<uint64_t>(info.st_size) > Archive::kMaxDocumentBytes) {
    std::fclose(file);
    error = path + " is too large for a document";
    return false;
  }
  text.resize(static_cast<size_t>(info.st_size));
  size_t read = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
  // A file that became shorter after its size was taken gives a short read and counts as a
  // failure.
  bool ok = read == text.size() && !std::ferror(file);
  std::fclose(file);
  if (!ok) error = "cannot read " + path;
  return ok;
}

}  // namespace

Archive::Archive(const std::string& name, const std::string& type, const std::string& version, int32_t direction,
                 const std::string& text)
    : name_(name), type_(type), version_(version), direction_(direction), text_(text), root_(kRootName) {
  Log(kLogArchive, "Archive(%X)::Archive(archiveName=%s, archiveType=%s, archiveVersion=%s, direction=%d)\n",
      static_cast<const void*>(this), name, type, version, direction);
  // WriteDocument writes nothing but the root item, so these attributes are how name, type and
  // version reach the document. A successful read replaces them together with the root, while the
  // getters keep returning the constructor's values.
  root_.SetAttribute("Name", Value(SystemToPath(name)));
  root_.SetAttribute("Type", Value(type));
  root_.SetAttribute("Version", Value(version));
}

Archive::~Archive() { Log(kLogArchive, "Archive(%X)::~Archive()\n", static_cast<const void*>(this)); }

bool Archive::WriteDocument(std::string& text) {
  EnsureXmlLibraryReady();
  lastError_.clear();
  xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!document) {
    lastError_ = "cannot create a document";
    return false;
  }
  bool ok = WriteItem(document, nullptr, root_, 0, lastError_);
  if (ok) {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
    ok = bytes != nullptr;
    // The dump is copied, since its buffer belongs to libxml2 and is released on the next line. On
    // failure the caller's text is not touched.
    if (ok) text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    if (bytes) xmlFree(bytes);
    if (!ok) lastError_ = "cannot save the document";
  }
  xmlFreeDoc(document);
  return ok;
}

bool Archive::WriteArchiveToFile(const std::string& path) {
  std::string text;
  // The file is not touched unless the document could be built first; whichever step fails has set
  // the last error.
  if (!WriteDocument(text) || !WriteWholeFile(path, text, lastError_)) {
    Log(kLogArchive, "Archive(%X)::WriteArchiveToFile() - Failed!!!\n", static_cast<const void*>(this));
    return false;
  }
  return true;
}

std::string Archive::WriteArchiveToString() {
  std::string text;
  if (!WriteDocument(text)) return std::string();
  return text;
}

bool Archive::ReadDocument(const char* bytes, size_t size, const char* url, const char* encoding, bool fromFile) {
  EnsureXmlLibraryReady();
  const void* self = this;
  auto fail = [&](const std::string& why) {
    lastError_ = why;
    if (fromFile) {
      Log(kLogArchive, "Archive(%X)::ReadArchiveFromFile() - Could not load archive from file %s!!! (%s)\n", self, url,
          why);
    } else {
      Log(kLogArchive, "Archive(%X)::ReadArchiveFromString() - Could not load archive from string!!! (%s)\n", self,
          why);
    }
    return false;
  };
  // The limit also keeps the size within the range of int, which the parser call below needs for
  // its cast.
  if (size > kMaxDocumentBytes) return fail("the document is too large");
  if (size == 0) return fail("the document is empty");

  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (!parser) return fail("out of memory");
  // The handler table belongs to this context, so the refusal does not affect other parsers in the
  // process.
  parser->sax->internalSubset = RefuseDocumentType;
  parser->sax->externalSubset = RefuseDocumentType;
  // No network, no external DTD or entities, no entity substitution, default size limits.
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDocPtr document = xmlCtxtReadMemory(parser, bytes, static_cast<int>(size), url, encoding, options);
  if (document && (parser->_private == parser || !parser->wellFormed)) {
    xmlFreeDoc(document);  // a stopped parse can still hand back a document without a root
    document = nullptr;
  }
  if (!document) {
    std::string why = ParserError(parser);
    xmlFreeParserCtxt(parser);
    return fail(why);
  }
  // The document does not belong to the context and stays valid; each path below has to free it.
  xmlFreeParserCtxt(parser);

  xmlNodePtr rootElement = xmlDocGetRootElement(document);
  if (!rootElement || Text(rootElement->name) != kRootName) {
    xmlFreeDoc(document);
    lastError_ = "the document is not a \"rezDocument\"";
    if (fromFile) {
      Log(kLogArchive, "Archive(%X)::ReadArchiveFromXMLObject() - Could not find rezDocument!!!\n", self);
      Log(kLogError, "Archive(%X)::ReadArchiveFromXMLObject() - Could not find rezDocument!!!\n", self);
    } else {
      Log(kLogArchive, "Archive(%X)::ReadArchiveFromString() - Could not find rezDocument!!!\n", self);
      Log(kLogError, "Archive(%X)::ReadArchiveFromString() - Could not find rezDocument!!!\n", self);
    }
    return false;
  }
  // Reads into a local item first, so a failure deep in the tree leaves the archive's root
  // unchanged.
  ArchiveItem root;
  std::string why;
  bool ok = ReadItem(document, rootElement, root, 0, why);
  xmlFreeDoc(document);
  if (!ok) return fail(why);
  root_ = std::move(root);
  lastError_.clear();
  return true;
}

bool Archive::ReadArchiveFromFile(const std::string& path) {
  std::string text;
  std::string why;
  if (!ReadWholeFile(path, text, why)) {
    lastError_ = why;
    Log(kLogArchive, "Archive(%X)::ReadArchiveFromFile() - Could not load archive from file %s!!! (%s)\n",
        static_cast<const void*>(this), path, why);
    return false;
  }
  // Without a given encoding the parser works it out from the file's own bytes and XML
  // declaration. ReadArchiveFromString states UTF-8 instead, which is what WriteDocument produces.
  return ReadDocument(text.data(), text.size(), path.c_str(), nullptr, true);
}

bool Archive::ReadArchiveFromString(const std::string& text) {
  return ReadDocument(text.data(), text.size(), nullptr, "UTF-8", false);
}

}  // namespace REZEngine
