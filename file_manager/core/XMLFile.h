#pragma once
// The reader under every XML file of the project-file library. It loads a
// file and flattens the document into one text line per element, in document
// order; the readers built on it then take values out of the lines with
// GetData (VRKMessageStr.h).
//
// Form of a line: the element's name and a blank; for every attribute in
// document order its name and "=" and, when the value is not empty, the value
// in single quotes and a blank; then, for every piece of text that follows
// before the next element starts, the text in single quotes and a blank; a
// comment adds "#comment ", a CDATA section "#cdata-section ", a processing
// instruction its target and a blank. Example: <A x="1" y="2">t</A> gives
// "A x='1' y='2' 't' ". Text made only of blanks between elements is no
// content.
//
// The root element's line holds only its name (no attributes, no blank) and
// is the first line, marked isRoot, whenever the root has any content; a root
// without content gives no lines at all. Because a line ends only where the
// next element starts, text after a child element belongs to the line of the
// last element opened.

#include <QString>

#include <vector>

class CListElement {
 public:
  CListElement() = default;
  CListElement(const QString& lineText, int root) : text(lineText), isRoot(root) {}

  QString text;
  int isRoot = 0;  // 1 for the line of the document's root element
};

class CXMLFile {
 public:
  CXMLFile() = default;
  virtual ~CXMLFile() = default;
  CXMLFile(const CXMLFile&) = delete;
  CXMLFile& operator=(const CXMLFile&) = delete;

  // Makes the reader ready for LoadXML; 1 when it is.
  virtual int Create();
  // Reads the file (a stored path: resolved as the file system needs) and
  // replaces the lines with those of its document; 1 on success. 0 without
  // Create, for a file that cannot be read, and for a document that is not
  // well-formed to its end; the lines then stay as they were.
  int LoadXML(const QString& path);
  // Ends the use of the reader after a load; the lines stay.
  void Close();

  const std::vector<CListElement>& GetElements() const { return elements; }

 protected:
  std::vector<CListElement> elements;  // the flattened lines in document order
  QString line;                        // the line being built
  int rootFlag = 0;                    // isRoot of the line being built

 private:
  bool created_ = false;
};
