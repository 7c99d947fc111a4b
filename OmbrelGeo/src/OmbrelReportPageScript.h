// The style and the script of the report page, inlined into every page so
// that it needs no file and no network.
//
// The script reads the page itself: the rows from the JSON of #ombrel-data
// (an array per report: identifier, kind, class, status, severity,
// pathology, V4 datum, geometry count, body in error, text, and on a page
// compared with an earlier run its change, which only such a page filters
// on; the position is the index plus one), the labels from the filters' options and from
// #ombrel-meta. It draws only the rows in view, so that a page of a million
// reports scrolls as one of a hundred. When it is ready it sets
// data-ready="true" on the html element.
#ifndef OmbrelReportPageScript_h
#define OmbrelReportPageScript_h

namespace ombrel_report_feed {

// The raw string passes quotes and backslashes through untouched, so the escapes of the sort
// arrows reach the browser as written. The text must not contain its own closing delimiter, nor
// the end tag of the style element. The !important on [hidden] is needed because form.filters sets
// display:flex, which would otherwise win over the browser's own rule for hidden elements and show
// the form before the script reveals it.
inline constexpr char kPageStyle[] = R"CSS(
:root{--fg:#1b1f24;--muted:#57606a;--line:#d0d7de;--bg:#fff;--band:#f6f8fa;--none:#8c959f;
--info:#0969da;--warning:#9a6700;--error:#cf222e;--ok:#1a7f37;font:15px/1.4 system-ui,sans-serif}
[hidden]{display:none!important}
body{margin:0;color:var(--fg);background:var(--bg)}
header,main{max-width:100rem;margin:0 auto;padding:0 1rem}
h1{font-size:1.5rem;margin:1rem 0 .5rem}h2{font-size:1.15rem;margin:1.25rem 0 .5rem}
.verdict{font-size:1.2rem;margin:.25rem 0}.verdict strong{padding:.1rem .5rem;border-radius:.3rem;color:#fff}
.v-passed strong{background:var(--ok)}.v-warnings strong{background:var(--warning)}.v-failed strong{background:var(--error)}
.notes{margin:.25rem 0;padding-left:1.25rem;color:var(--muted)}
.counts{display:flex;flex-wrap:wrap;gap:1rem 2rem;align-items:flex-start}
table.count{border-collapse:collapse}table.count caption{text-align:left;font-weight:600;padding:.25rem 0}
table.count th,table.count td{padding:.1rem .4rem;text-align:left;font-weight:normal;white-space:nowrap}
table.count td.n{text-align:right}
.count button{font:inherit;border:1px solid var(--line);background:var(--band);border-radius:.3rem;
padding:0 .4rem;min-width:3.5rem;text-align:right;cursor:pointer}
.count button:hover,.count button[aria-pressed=true]{border-color:var(--info);background:#ddf4ff}
svg.bar rect{fill:var(--info)}svg.bar rect.s0{fill:var(--none)}svg.bar rect.s1{fill:var(--info)}
svg.bar rect.s2{fill:var(--warning)}svg.bar rect.s3{fill:var(--error)}svg.bar rect.ok{fill:var(--ok)}
svg.bar .track{fill:var(--band)}
form.filters{display:flex;flex-wrap:wrap;gap:.5rem 1rem;align-items:end;margin:.5rem 0}
form.filters label{display:flex;flex-direction:column;font-size:.85rem;color:var(--muted)}
form.filters select,form.filters input,form.filters button{font:inherit;color:var(--fg)}
#ombrel-shown{color:var(--muted);margin:.25rem 0}
.table-box{max-height:70vh;overflow:auto;border:1px solid var(--line)}
table.reports{border-collapse:collapse;width:100%;table-layout:fixed}
table.reports th{position:sticky;top:0;background:var(--band);z-index:1;text-align:left;
border-bottom:1px solid var(--line);padding:0}
table.reports th button{font:inherit;font-weight:600;border:0;background:none;width:100%;text-align:left;
padding:.3rem .4rem;cursor:pointer;overflow-wrap:break-word}
table.reports th[aria-sort=ascending] button::after{content:" \25B2"}
table.reports th[aria-sort=descending] button::after{content:" \25BC"}
table.reports td{padding:0 .4rem;height:1.75rem;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;
border-bottom:1px solid var(--band)}
table.reports tr.r{cursor:pointer}table.reports tr.r:hover{background:#f0f6ff}
table.reports tr.r:focus{outline:2px solid var(--info);outline-offset:-2px}
table.reports tr.r[aria-selected=true]{background:#ddf4ff}
td.sev::before{content:"";display:inline-block;width:.6rem;height:.6rem;border-radius:50%;margin-right:.35rem;
background:var(--none)}
td.sev1::before{background:var(--info)}td.sev2::before{background:var(--warning)}td.sev3::before{background:var(--error)}
col.c-n{width:4.5rem}col.c-id{width:6rem}col.c-kind{width:6.5rem}col.c-class{width:11rem}col.c-status{width:10.5rem}
col.c-sev{width:7rem}col.c-path{width:8.5rem}col.c-v4{width:5.5rem}col.c-geo{width:8rem}col.c-body{width:5rem}
td.num{text-align:right}
#ombrel-details dl{display:grid;grid-template-columns:max-content 1fr;gap:.2rem 1rem;margin:0}
#ombrel-details dt{color:var(--muted)}#ombrel-details dd{margin:0;overflow-wrap:anywhere}
.hint{color:var(--muted)}
@media (prefers-color-scheme:dark){:root{--fg:#e6edf3;--muted:#9198a1;--line:#3d444d;--bg:#0d1117;--band:#161b22}
.count button:hover,.count button[aria-pressed=true],table.reports tr.r[aria-selected=true],table.reports tr.r:hover{background:#1f3a5f}}
)CSS";

// Control runs one way: refilter fills view, resort orders it, draw shows a slice of it. view is
// allocated once for all rows and only its first count entries are valid; each is an index into
// rows, which itself is never reordered. resort sorts through subarray, which shares the buffer,
// so view changes in place. A change to the filters must enter at refilter and a change of order
// at resort, since draw only reads the result.
inline constexpr char kPageScript[] = R"JS(
(function () {
  "use strict";
  var doc = document;
  var meta = JSON.parse(doc.getElementById("ombrel-meta").textContent);
  var rows = JSON.parse(doc.getElementById("ombrel-data").textContent);
  var total = rows.length;
  var ID = 0, KIND = 1, CLASS = 2, STATUS = 3, SEV = 4, PATH = 5, V4 = 6, GEO = 7, BODY = 8, TEXT = 9;
  var form = doc.getElementById("ombrel-filters");
  var box = doc.getElementById("ombrel-scroll");
  var body = doc.getElementById("ombrel-rows");
  var shown = doc.getElementById("ombrel-shown");
  var details = doc.getElementById("ombrel-details");
  var selects = {
    severity: doc.getElementById("f-severity"), status: doc.getElementById("f-status"),
    "class": doc.getElementById("f-class"), pathology: doc.getElementById("f-pathology")
  };
  var CHANGE = 10;
  if (doc.getElementById("f-change")) selects.change = doc.getElementById("f-change");
  var search = doc.getElementById("f-search");
  function labels(select) {
    var map = {};
    for (var i = 0; i < select.options.length; ++i) map[select.options[i].value] = select.options[i].text;
    return map;
  }
  var sevLabel = labels(selects.severity), statusLabel = labels(selects.status);
  var classLabel = labels(selects["class"]), pathLabel = labels(selects.pathology);
  function pathKey(code) { return Object.prototype.hasOwnProperty.call(pathLabel, String(code)) ? String(code) : "other"; }
  function pathText(code) { return code + " " + pathLabel[pathKey(code)]; }
  var columns = [
    function (r, i) { return i + 1; }, function (r) { return r[ID]; }, function (r) { return r[KIND]; },
    function (r) { return classLabel[r[CLASS]]; }, function (r) { return statusLabel[r[STATUS]]; },
    function (r) { return r[SEV]; }, function (r) { return r[PATH]; }, function (r) { return r[V4]; },
    function (r) { return r[GEO]; }, function (r) { return r[BODY]; }, function (r) { return r[TEXT]; }
  ];
  var numeric = [true, true, false, false, false, true, true, true, true, true, false];
  var view = new Int32Array(total);
  var count = total;
  var sortColumn = 0, sortDown = false;
  var rowHeight = 28;
  var selected = -1;

  function matches(r, f) {
    return (f.severity === "" || String(r[SEV]) === f.severity) &&
      (f.status === "" || String(r[STATUS]) === f.status) &&
      (f["class"] === "" || String(r[CLASS]) === f["class"]) &&
      (f.pathology === "" || pathKey(r[PATH]) === f.pathology) &&
      (f.change === "" || String(r[CHANGE]) === f.change) &&
      (f.text === "" || r[TEXT].toLowerCase().indexOf(f.text) >= 0);
  }
  function refilter() {
    var f = {
      severity: selects.severity.value, status: selects.status.value, "class": selects["class"].value,
      pathology: selects.pathology.value, text: search.value.trim().toLowerCase(),
      change: selects.change ? selects.change.value : ""
    };
    var all = f.severity === "" && f.status === "" && f["class"] === "" && f.pathology === "" &&
      f.change === "" && f.text === "";
    count = 0;
    for (var i = 0; i < total; ++i) if (all || matches(rows[i], f)) view[count++] = i;
    resort();
  }
  function resort() {
    var part = view.subarray(0, count);
    if (sortColumn !== 0 || sortDown) {
      var key = columns[sortColumn], num = numeric[sortColumn], sign = sortDown ? -1 : 1;
      var keys = new Array(total);
      for (var k = 0; k < count; ++k) keys[part[k]] = key(rows[part[k]], part[k]);
      part.sort(function (a, b) {
        var x = keys[a], y = keys[b];
        if (!num) { x = String(x); y = String(y); }
        return x < y ? -sign : x > y ? sign : a - b;
      });
    } else {
      part.sort();
    }
    var heads = doc.querySelectorAll("table.reports th");
    for (var h = 0; h < heads.length; ++h) {
      heads[h].setAttribute("aria-sort", h === sortColumn ? (sortDown ? "descending" : "ascending") : "none");
    }
    shown.textContent = meta.shown.replace("{shown}", count).replace("{total}", total);
    box.scrollTop = 0;
    draw();
  }
  function cell(tr, text, cls) {
    var td = doc.createElement("td");
    td.textContent = text;
    if (cls) td.className = cls;
    tr.appendChild(td);
    return td;
  }
  function spacer(height) {
    var tr = doc.createElement("tr");
    tr.setAttribute("aria-hidden", "true");
    var td = doc.createElement("td");
    td.colSpan = 11;
    td.style.height = height + "px";
    td.style.padding = "0";
    td.style.border = "0";
    tr.appendChild(td);
    return tr;
  }
  function draw() {
    /* A redraw replaces the rows: the one that has the focus keeps it. */
    var focused = doc.activeElement && doc.activeElement.parentNode === body ? doc.activeElement.dataset.view : null;
    var first = Math.max(0, Math.floor(box.scrollTop / rowHeight) - 10);
    var last = Math.min(count, first + Math.ceil(box.clientHeight / rowHeight) + 20);
    var fragment = doc.createDocumentFragment();
    if (first > 0) fragment.appendChild(spacer(first * rowHeight));
    for (var v = first; v < last; ++v) {
      var i = view[v], r = rows[i];
      var tr = doc.createElement("tr");
      tr.className = "r";
      tr.tabIndex = 0;
      tr.dataset.index = i;
      tr.dataset.view = v;
      tr.setAttribute("aria-rowindex", v + 2);
      if (i === selected) tr.setAttribute("aria-selected", "true");
      cell(tr, i + 1, "num");
      cell(tr, r[ID], "num");
      cell(tr, r[KIND]);
      cell(tr, classLabel[r[CLASS]]);
      cell(tr, statusLabel[r[STATUS]]);
      cell(tr, sevLabel[r[SEV]], "sev sev" + r[SEV]);
      cell(tr, pathText(r[PATH]));
      cell(tr, r[V4], "num");
      cell(tr, r[GEO], "num");
      cell(tr, r[BODY] ? meta.yes : meta.no);
      cell(tr, r[TEXT]).title = r[TEXT];
      fragment.appendChild(tr);
    }
    if (last < count) fragment.appendChild(spacer((count - last) * rowHeight));
    body.textContent = "";
    body.appendChild(fragment);
    if (focused !== null) {
      var again = body.querySelector('tr[data-view="' + focused + '"]');
      if (again) again.focus({ preventScroll: true });
    }
  }
  function show(i) {
    selected = i;
    var r = rows[i];
    var values = [i + 1, r[ID], r[KIND], classLabel[r[CLASS]], statusLabel[r[STATUS]], sevLabel[r[SEV]],
      pathText(r[PATH]), r[V4], r[GEO], r[BODY] ? meta.yes : meta.no, r[TEXT]];
    var names = doc.querySelectorAll("table.reports th button");
    var dl = doc.createElement("dl");
    for (var c = 0; c < values.length; ++c) {
      var dt = doc.createElement("dt"), dd = doc.createElement("dd");
      dt.textContent = names[c].textContent;
      dd.textContent = values[c];
      dl.appendChild(dt);
      dl.appendChild(dd);
    }
    var old = details.querySelector("dl, p.hint");
    if (old) details.removeChild(old);
    details.appendChild(dl);
    var marked = body.querySelectorAll("tr[aria-selected]");
    for (var m = 0; m < marked.length; ++m) marked[m].removeAttribute("aria-selected");
    var now = body.querySelector('tr[data-index="' + i + '"]');
    if (now) now.setAttribute("aria-selected", "true");
  }
  function focusView(v) {
    if (v < 0 || v >= count) return;
    var top = v * rowHeight;
    if (top < box.scrollTop || top + rowHeight > box.scrollTop + box.clientHeight - rowHeight) {
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
      draw();
    }
    var tr = body.querySelector('tr[data-view="' + v + '"]');
    if (tr) tr.focus();
  }
  function filterOnly(name, value) {
    for (var s in selects) selects[s].value = "";
    search.value = "";
    selects[name].value = value;
    pressed();
    refilter();
  }
  function pressed() {
    var buttons = doc.querySelectorAll("button[data-filter]");
    for (var b = 0; b < buttons.length; ++b) {
      var on = selects[buttons[b].dataset.filter].value === buttons[b].dataset.value;
      buttons[b].setAttribute("aria-pressed", on ? "true" : "false");
    }
  }

  body.addEventListener("click", function (e) {
    var tr = e.target.closest("tr.r");
    if (tr) show(Number(tr.dataset.index));
  });
  body.addEventListener("keydown", function (e) {
    var tr = e.target.closest("tr.r");
    if (!tr) return;
    var v = Number(tr.dataset.view);
    if (e.key === "Enter" || e.key === " ") { show(Number(tr.dataset.index)); e.preventDefault(); }
    else if (e.key === "ArrowDown") { focusView(v + 1); e.preventDefault(); }
    else if (e.key === "ArrowUp") { focusView(v - 1); e.preventDefault(); }
    else if (e.key === "Home") { focusView(0); e.preventDefault(); }
    else if (e.key === "End") { focusView(count - 1); e.preventDefault(); }
  });
  var pending = false;
  box.addEventListener("scroll", function () {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () { pending = false; draw(); });
  });
  var heads = doc.querySelectorAll("table.reports th button");
  Array.prototype.forEach.call(heads, function (button, c) {
    button.addEventListener("click", function () {
      if (sortColumn === c) sortDown = !sortDown; else { sortColumn = c; sortDown = false; }
      resort();
    });
  });
  Array.prototype.forEach.call(doc.querySelectorAll("button[data-filter]"), function (button) {
    button.disabled = false;
    button.addEventListener("click", function () {
      if (button.getAttribute("aria-pressed") === "true") filterOnly(button.dataset.filter, "");
      else filterOnly(button.dataset.filter, button.dataset.value);
    });
  });
  for (var s in selects) selects[s].addEventListener("change", function () { pressed(); refilter(); });
  var timer = 0;
  search.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(refilter, total > 100000 ? 250 : 60);
  });
  form.addEventListener("submit", function (e) { e.preventDefault(); refilter(); });
  form.addEventListener("reset", function () { setTimeout(function () { pressed(); refilter(); }, 0); });
  form.hidden = false;
  var probe = body.querySelector("tr");
  if (probe && probe.getBoundingClientRect().height > 0) rowHeight = probe.getBoundingClientRect().height;
  for (var i = 0; i < total; ++i) view[i] = i;
  resort();
  if (body.querySelector("tr.r")) rowHeight = body.querySelector("tr.r").getBoundingClientRect().height || rowHeight;
  draw();
  doc.documentElement.dataset.ready = "true";
})();
)JS";

}  // namespace ombrel_report_feed

#endif
