/*
 * Builds the source of the form-capture script by splicing two generated pieces into fixed
 * JavaScript: a lookup object from Unicode code point to Windows-1250 byte, and the name of the
 * message channel. The object is computed at run time from the program's own cp1250_to_utf8, so
 * the script's encoder and the rest of the program agree on every byte of the code page's upper
 * half. Characters below 0x80 bypass the table, and any code point absent from it is sent as a
 * character reference.
 */
#include "platform/linux/form_capture_script.h"

#include "lib/encoding.h"

namespace parelia::platform {
namespace {

// Code point -> Windows-1250 byte for the upper half of the code page.
std::string code_page_table() {
  // The result is a JavaScript object literal such as "{c:b,...,}": a byte b that decodes to code
  // point c adds "c:b,", and the trailing comma is valid in a JavaScript object literal.
  std::string table = "{";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string utf8 = cp1250_to_utf8(std::string(1, static_cast<char>(byte)));
    char32_t code_point = 0;
    // A byte whose conversion yields nothing decodable adds no entry, so the script finds no byte
    // for that code point and falls back to a character reference.
    if (decode_utf8_at(utf8, 0, code_point) == 0) continue;
    table += std::to_string(static_cast<unsigned long>(code_point)) + ":" + std::to_string(byte) + ",";
  }
  return table + "}";
}

}  // namespace

std::string form_capture_script() {
  // The table and the channel name are joined into the raw string at run time; the channel name
  // must match the one the window registers its message handler under.
  return R"JS((function () {
  var table = )JS" + code_page_table() + R"JS(;
  // Letters, digits and "*-._" stay; a blank is "+"; every other byte is
  // "%XY" with upper-case digits; line breaks are CR LF; a character the
  // code page lacks is sent as a character reference, as browsers do.
  function encode(text) {
    text = String(text).replace(/\r\n|\r|\n/g, "\r\n");
    var out = "";
    for (var ch of text) {
      var cp = ch.codePointAt(0);
      var b = cp < 0x80 ? cp : table[cp];
      if (b === undefined) { out += encode("&#" + cp + ";"); continue; }
      if ((b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) ||
          b === 0x2A || b === 0x2D || b === 0x2E || b === 0x5F) out += String.fromCharCode(b);
      else if (b === 0x20) out += "+";
      else out += "%" + (b < 16 ? "0" : "") + b.toString(16).toUpperCase();
    }
    return out;
  }
  // The form data set in document order, the pressed button included.
  function fields(form, submitter) {
    var parts = [];
    for (var el of form.elements) {
      if (!el.name || el.disabled) continue;
      var type = (el.type || "").toLowerCase();
      if (type === "submit" || type === "button" || type === "image" || type === "reset") {
        if (el === submitter) parts.push(encode(el.name) + "=" + encode(el.value));
        continue;
      }
      if ((type === "checkbox" || type === "radio") && !el.checked) continue;
      if (type === "file") continue;
      if (el.tagName === "SELECT") {
        for (var o of el.options) if (o.selected) parts.push(encode(el.name) + "=" + encode(o.value));
        continue;
      }
      parts.push(encode(el.name) + "=" + encode(el.value));
    }
    return parts.join("&");
  }
  document.addEventListener("submit", function (event) {
    event.preventDefault();
    var form = event.target;
    // The field named "action" hides form.action: read the attribute.
    var target = form.getAttribute("action") || "";
    var method = (form.getAttribute("method") || "get").toLowerCase();
    var body = fields(form, event.submitter);
    var message = method === "post" ? target + "\n" + body : target + "?" + body + "\n";
    window.webkit.messageHandlers.)JS" + std::string(kFormCaptureChannel) + R"JS(.postMessage(message);
  }, true);
})();
)JS";
}

}  // namespace parelia::platform
