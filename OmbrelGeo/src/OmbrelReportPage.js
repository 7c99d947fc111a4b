// The report page's script: filters, searches and sorts every report of the
// page and draws only the rows in view, so that a page of a million reports
// scrolls like one of a hundred.
//
// It reads the page itself and nothing else:
// - #ombrel-data: an array per report (identifier, kind, class, status,
//   severity, pathology, V4 datum, geometry count, body in error, text, and
//   for a report with findings their identifiers (one number or an array)
//   and the first finding's measured and allowed values (null, a number, or
//   the ends of an interval)); a report's position is its index plus one;
// - #ombrel-meta: the labels that only the script shows (the line of the
//   rows shown as an ICU sentence, which it renders, and as a plain label),
//   and the words of
//   the element kinds in the page's language and the findings' names;
// - the filters' options (the labels of severities, statuses, classes and
//   pathologies) and the data-column of each header, which say the order of
//   the columns: the page writes it once.
// It writes text with textContent only, never markup, so no label or text
// can become an element. When it is ready it sets data-ready="true" on the
// html element.
(function () {
  "use strict";
  var doc = document;
  var meta = JSON.parse(doc.getElementById("ombrel-meta").textContent);
  var rows = JSON.parse(doc.getElementById("ombrel-data").textContent);
  var total = rows.length;
  var ID = 0, KIND = 1, CLASS = 2, STATUS = 3, SEV = 4, PATH = 5, V4 = 6, GEO = 7, BODY = 8, TEXT = 9;
  var FINDINGS = 10, MEASURED = 11, ALLOWED = 12;
  var filters = doc.getElementById("ombrel-filters");
  var box = doc.getElementById("ombrel-scroll");
  var body = doc.getElementById("ombrel-rows");
  var shown = doc.getElementById("ombrel-shown");
  var details = doc.getElementById("ombrel-details");
  var reportsHeading = doc.getElementById("h-reports");
  var selects = {
    severity: doc.getElementById("f-severity"), status: doc.getElementById("f-status"),
    "class": doc.getElementById("f-class"), pathology: doc.getElementById("f-pathology"),
    finding: doc.getElementById("f-finding")
  };
  var search = doc.getElementById("f-search");
  var numbers = new Intl.NumberFormat(doc.documentElement.lang || "en");
  var plurals = new Intl.PluralRules(doc.documentElement.lang || "en");

  // The part of ICU MessageFormat that the page's sentences use, over named
  // counts: {n}, {n, number}, {n, plural, =0 {...} one {... # ...} other
  // {...}} and '' for a quote. The catalog's load has checked the pattern
  // with ICU; what this cannot read throws, and the plain label serves.
  function formatSentence(pattern, values) {
    var at = 0;
    function text(inPlural, value) {
      var out = "";
      while (at < pattern.length) {
        var c = pattern[at];
        if (c === "}") return out;
        if (c === "{") {
          out += argument();
        } else if (c === "#" && inPlural) {
          out += numbers.format(value);
          ++at;
        } else if (c === "'" && pattern[at + 1] === "'") {
          out += "'";
          at += 2;
        } else {
          out += c;
          ++at;
        }
      }
      return out;
    }
    function word() {
      var match = /^\s*([^\s,{}]+)\s*/.exec(pattern.slice(at));
      if (!match) throw new Error("sentence");
      at += match[0].length;
      return match[1];
    }
    function expect(c) {
      while (pattern[at] === " ") ++at;
      if (pattern[at] !== c) throw new Error("sentence");
      ++at;
    }
    function argument() {
      expect("{");
      var name = word(), value = values[name];
      if (typeof value !== "number") throw new Error("sentence");
      if (pattern[at] === "}") { ++at; return numbers.format(value); }
      expect(",");
      var type = word();
      if (type === "number") {
        if (pattern[at] === ",") throw new Error("sentence");
        expect("}");
        return numbers.format(value);
      }
      if (type !== "plural") throw new Error("sentence");
      expect(",");
      var category = plurals.select(value), chosen = null, other = null;
      while (pattern[at] !== "}") {
        var selector = word();
        expect("{");
        var sub = text(true, value);
        expect("}");
        while (pattern[at] === " ") ++at;
        if (selector === "=" + value || (selector === category && chosen === null)) chosen = sub;
        if (selector === "other") other = sub;
      }
      expect("}");
      if (chosen === null) chosen = other;
      if (chosen === null) throw new Error("sentence");
      return chosen;
    }
    var result = text(false, 0);
    if (at !== pattern.length) throw new Error("sentence");
    return result;
  }
  function shownLine(count_, total_) {
    if (meta.shownSentence) {
      try {
        return formatSentence(meta.shownSentence, { shown: count_, total: total_ });
      } catch {
        // The plain label below serves.
      }
    }
    return meta.shown.replace("{shown}", numbers.format(count_)).replace("{total}", numbers.format(total_));
  }

  // The label of each value of a filter, by its option.
  function labels(select) {
    var map = {};
    for (var i = 0; i < select.options.length; ++i) map[select.options[i].value] = select.options[i].text;
    return map;
  }
  var sevLabel = labels(selects.severity), statusLabel = labels(selects.status);
  var classLabel = labels(selects["class"]), pathLabel = labels(selects.pathology);
  function pathKey(code) {
    return Object.prototype.hasOwnProperty.call(pathLabel, String(code)) ? String(code) : "other";
  }
  function pathText(code) { return code + " " + pathLabel[pathKey(code)]; }
  // A kind that the page knows in its language, else the host's word.
  function kindText(kind) {
    return Object.prototype.hasOwnProperty.call(meta.kinds, kind) ? meta.kinds[kind] : kind;
  }

  // The findings of a report, as a list.
  function findingsOf(r) {
    var f = r[FINDINGS];
    return f === undefined ? [] : typeof f === "number" ? [f] : f;
  }
  // A finding's value of a report, null where it has none.
  function valueOf(r, at) { return r.length > at ? r[at] : null; }
  function holds(r, id) { return findingsOf(r).indexOf(id) >= 0; }
  function allowedText(r) {
    var a = valueOf(r, ALLOWED);
    return a === null ? "" : typeof a === "number" ? String(a) : a[0] + " .. " + a[1];
  }
  // How far over the limit: measured / allowed, where both are numbers and
  // the allowed is not 0; null where it means nothing.
  function ratio(r) {
    var m = valueOf(r, MEASURED), a = valueOf(r, ALLOWED);
    return typeof m === "number" && typeof a === "number" && a !== 0 ? m / a : null;
  }
  var ratioFormat = new Intl.NumberFormat(doc.documentElement.lang || "en", { maximumSignificantDigits: 3 });

  // Each column by the name that its header carries: what a cell shows, the
  // key it sorts by, whether that key is a number, and the cell's class.
  // Positions, identifiers and data are shown as the feeds write them; only
  // counts are grouped.
  var columnKinds = {
    position: { show: function (r, i) { return String(i + 1); }, key: function (r, i) { return i; }, num: true, cls: "num" },
    element: { show: function (r) { return String(r[ID]); }, key: function (r) { return r[ID]; }, num: true, cls: "num" },
    kind: { show: function (r) { return kindText(r[KIND]); }, key: function (r) { return kindText(r[KIND]); } },
    "class": { show: function (r) { return classLabel[r[CLASS]]; }, key: function (r) { return classLabel[r[CLASS]]; } },
    status: { show: function (r) { return statusLabel[r[STATUS]]; }, key: function (r) { return r[STATUS]; }, num: true },
    severity: { show: function (r) { return sevLabel[r[SEV]]; }, key: function (r) { return r[SEV]; }, num: true },
    pathology: { show: function (r) { return pathText(r[PATH]); }, key: function (r) { return r[PATH]; }, num: true },
    v4: { show: function (r) { return String(r[V4]); }, key: function (r) { return r[V4]; }, num: true, cls: "num" },
    geometries: { show: function (r) { return String(r[GEO]); }, key: function (r) { return r[GEO]; }, num: true, cls: "num" },
    body: { show: function (r) { return r[BODY] ? meta.yes : meta.no; }, key: function (r) { return r[BODY]; }, num: true },
    finding: { show: function (r) { return findingsOf(r).map(function (id) { return meta.findings[id]; }).join(" "); },
      key: function (r) { var f = findingsOf(r); return f.length > 0 ? meta.findings[f[0]] : ""; } },
    measured: { show: function (r) { var m = valueOf(r, MEASURED); return m === null ? "" : String(m); },
      key: function (r) { var m = valueOf(r, MEASURED); return m === null ? -Infinity : m; }, num: true, cls: "num" },
    allowed: { show: allowedText,
      key: function (r) { var a = valueOf(r, ALLOWED); return typeof a === "number" ? a : -Infinity; }, num: true, cls: "num" },
    ratio: { show: function (r) { var x = ratio(r); return x === null ? "" : ratioFormat.format(x) + " \u00d7"; },
      key: function (r) { var x = ratio(r); return x === null ? -Infinity : x; }, num: true, cls: "num" },
    text: { show: function (r) { return r[TEXT]; }, key: function (r) { return r[TEXT]; } }
  };
  var heads = doc.querySelectorAll("table.reports th");
  var columns = Array.prototype.map.call(heads, function (th) { return columnKinds[th.dataset.column]; });
  var severityColumn = Array.prototype.findIndex.call(heads, function (th) { return th.dataset.column === "severity"; });

  var view = new Int32Array(total);  // the indexes of the rows shown, in their order
  var count = total;                 // how many of view are shown
  // Worst first, as the page opens: the severity column, descending.
  var sortColumn = severityColumn, sortDown = true;
  // The height of a row of one line, the least a row can be: the rows out
  // of view are counted at it, so the rows drawn always fill the box. It is
  // measured once: were it to change, the rows' places would shift.
  var rowHeight = 28;
  var selected = -1;  // the index of the row whose details show
  var current = 0;    // the place in view of the row that Tab reaches
  var folded = null;  // the texts without case and accents, made at the first search

  // A text as search compares it: no case, no accents ("Écart" is "ecart").
  function fold(text) {
    return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  }
  // A filter's test on one report. The severity, the most used, reads a
  // column of bytes made at the first use, which a million reports pass
  // through faster than their arrays.
  var severities = null;
  function matches(r, i, f) {
    return (f.severity === -1 || severities[i] === f.severity) &&
      (f.status === "" || String(r[STATUS]) === f.status) &&
      (f["class"] === "" || String(r[CLASS]) === f["class"]) &&
      (f.pathology === "" || pathKey(r[PATH]) === f.pathology) &&
      (f.finding === "" || holds(r, Number(f.finding))) &&
      (f.text === "" || folded[i].indexOf(f.text) >= 0);
  }
  function refilter() {
    var f = {
      severity: selects.severity.value === "" ? -1 : Number(selects.severity.value), status: selects.status.value,
      "class": selects["class"].value, pathology: selects.pathology.value, finding: selects.finding.value,
      text: fold(search.value.trim())
    };
    if (f.text !== "" && folded === null) folded = rows.map(function (r) { return fold(r[TEXT]); });
    if (severities === null) {
      severities = new Int8Array(total);
      for (var s = 0; s < total; ++s) severities[s] = rows[s][SEV];
    }
    var all = f.severity === -1 && f.status === "" && f["class"] === "" && f.pathology === "" &&
      f.finding === "" && f.text === "";
    var only = f.severity !== -1 && f.status === "" && f["class"] === "" && f.pathology === "" &&
      f.finding === "" && f.text === "";
    count = 0;
    ordered = true;
    if (all) {
      for (var a = 0; a < total; ++a) view[count++] = a;
    } else if (only) {
      for (var o = 0; o < total; ++o) if (severities[o] === f.severity) view[count++] = o;
    } else {
      for (var i = 0; i < total; ++i) if (matches(rows[i], i, f)) view[count++] = i;
    }
    resort();
  }

  // The rank of each report's key in a column (equal keys, equal ranks), by
  // column, made at the first sort on it: a sort is then a counting sort by
  // rank rather than a comparison function called twenty million times.
  // Null for a column of too many distinct keys for the counts.
  var ranks = {};
  function ranksOf(c) {
    if (Object.prototype.hasOwnProperty.call(ranks, c)) return ranks[c];
    var column = columns[c];
    var keys = new Array(total);
    for (var k = 0; k < total; ++k) keys[k] = column.key(rows[k], k);
    var distinct = Array.from(new Set(keys));
    if (distinct.length > 4194304) return (ranks[c] = null);
    distinct.sort(column.num ? function (x, y) { return x - y || 0; } : function (x, y) { return x < y ? -1 : x > y ? 1 : 0; });
    var rankOfKey = new Map();
    for (var d = 0; d < distinct.length; ++d) rankOfKey.set(distinct[d], d);
    var rank = new Int32Array(total);
    for (var r = 0; r < total; ++r) rank[r] = rankOfKey.get(keys[r]);
    return (ranks[c] = { rank: rank, size: distinct.length });
  }
  // Whether the view is in the order of the positions: as a filter leaves
  // it, not as a sort does.
  var ordered = true;
  function putInOrder(part) {
    if (ordered) return;
    var mark = new Uint8Array(total);
    for (var k = 0; k < part.length; ++k) mark[part[k]] = 1;
    var n = 0;
    for (var i = 0; i < total; ++i) if (mark[i]) part[n++] = i;
    ordered = true;
  }
  function resort() {
    var part = view.subarray(0, count);
    putInOrder(part);
    if (sortColumn !== 0 || sortDown) {
      var ranked = ranksOf(sortColumn);
      if (ranked !== null) {
        // A counting sort by rank, the positions in order within a rank:
        // two passes, whatever the number of reports.
        var rank = ranked.rank, top = ranked.size - 1, starts = new Int32Array(ranked.size + 1);
        for (var k = 0; k < count; ++k) ++starts[(sortDown ? top - rank[part[k]] : rank[part[k]]) + 1];
        for (var r = 1; r <= ranked.size; ++r) starts[r] += starts[r - 1];
        var sorted = new Int32Array(count);
        for (var j = 0; j < count; ++j) {
          var i = part[j];
          sorted[starts[sortDown ? top - rank[i] : rank[i]]++] = i;
        }
        part.set(sorted);
      } else {
        var column = columns[sortColumn], sign = sortDown ? -1 : 1;
        var keys = new Array(total);
        for (var q = 0; q < count; ++q) keys[part[q]] = column.key(rows[part[q]], part[q]);
        var plain = Array.prototype.slice.call(part);
        plain.sort(function (a, b) { var x = keys[a], y = keys[b]; return x < y ? -sign : x > y ? sign : a - b; });
        part.set(plain);
      }
      ordered = false;
    }
    for (var h = 0; h < heads.length; ++h) {
      heads[h].setAttribute("aria-sort", h === sortColumn ? (sortDown ? "descending" : "ascending") : "none");
    }
    shown.textContent = shownLine(count, total);
    box.scrollTop = 0;
    current = 0;
    draw();
  }
  function cell(tr, text, cls) {
    var td = doc.createElement("td");
    td.textContent = text;
    if (cls) td.className = cls;
    tr.appendChild(td);
    return td;
  }
  // An empty row that stands for the rows above or below those drawn.
  function spacer(height) {
    var tr = doc.createElement("tr");
    tr.className = "spacer";
    tr.setAttribute("aria-hidden", "true");
    var td = doc.createElement("td");
    td.colSpan = columns.length;
    td.style.height = height + "px";
    td.style.padding = "0";
    td.style.border = "0";
    tr.appendChild(td);
    return tr;
  }
  function row(v) {
    var i = view[v], r = rows[i];
    var tr = doc.createElement("tr");
    tr.className = "r";
    tr.tabIndex = v === current ? 0 : -1;
    tr.dataset.index = i;
    tr.dataset.view = v;
    tr.setAttribute("aria-rowindex", v + 2);
    if (i === selected) tr.setAttribute("aria-selected", "true");
    for (var c = 0; c < columns.length; ++c) {
      var column = columns[c];
      var td = cell(tr, column.show(r, i), column.cls);
      if (column === columnKinds.severity) td.className = "sev sev" + r[SEV];
    }
    return tr;
  }
  // Draws the rows from first to last (excluded) of the view.
  function drawRange(first, last) {
    var focused = doc.activeElement && doc.activeElement.parentNode === body ? doc.activeElement.dataset.view : null;
    var fragment = doc.createDocumentFragment();
    if (first > 0) fragment.appendChild(spacer(first * rowHeight));
    // The row that Tab reaches is one of those drawn.
    if (current < first || current >= last) current = first;
    for (var v = first; v < last; ++v) fragment.appendChild(row(v));
    if (last < count) fragment.appendChild(spacer((count - last) * rowHeight));
    body.textContent = "";
    body.appendChild(fragment);
    if (focused !== null) {
      var again = body.querySelector('tr[data-view="' + focused + '"]');
      if (again) again.focus({ preventScroll: true });
    }
  }
  function draw() {
    var first = Math.max(0, Math.floor(box.scrollTop / rowHeight) - 10);
    var last = Math.min(count, first + Math.ceil(box.clientHeight / rowHeight) + 20);
    // The row that Tab comes back to stays drawn while it is near.
    if (current < first && first - current < 50) first = current;
    if (current >= last && current - last < 50) last = current + 1;
    drawRange(first, last);
  }
  function measureLine() {
    var probe = doc.createElement("tr");
    probe.className = "r";
    for (var c = 0; c < columns.length; ++c) cell(probe, "0");
    body.appendChild(probe);
    var height = probe.getBoundingClientRect().height;
    body.removeChild(probe);
    if (height > 4) rowHeight = height;
  }
  function show(i) {
    selected = i;
    var r = rows[i];
    var dl = doc.createElement("dl");
    for (var c = 0; c < columns.length; ++c) {
      var dt = doc.createElement("dt"), dd = doc.createElement("dd");
      dt.textContent = heads[c].textContent;
      dd.textContent = columns[c].show(r, i);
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
  // Moves the one Tab stop of the table to row v of the view and focuses it.
  function focusView(v) {
    if (v < 0 || v >= count) return;
    var previous = body.querySelector('tr[tabindex="0"]');
    if (previous) previous.tabIndex = -1;
    current = v;
    var tr = body.querySelector('tr[data-view="' + v + '"]');
    if (!tr) {
      box.scrollTop = Math.max(0, v * rowHeight - box.clientHeight / 2);
      draw();
      tr = body.querySelector('tr[data-view="' + v + '"]');
    }
    if (tr) {
      tr.tabIndex = 0;
      tr.focus();
    }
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
    if (tr) {
      show(Number(tr.dataset.index));
      focusView(Number(tr.dataset.view));
    }
  });
  // The grid's keys: one Tab stop for the table, the arrows inside it.
  body.addEventListener("keydown", function (e) {
    var tr = e.target.closest("tr.r");
    if (!tr) return;
    var v = Number(tr.dataset.view);
    var page = Math.max(1, Math.floor(box.clientHeight / rowHeight) - 1);
    var moves = { ArrowDown: v + 1, ArrowUp: v - 1, Home: 0, End: count - 1, PageDown: Math.min(count - 1, v + page),
      PageUp: Math.max(0, v - page) };
    if (e.key === "Enter" || e.key === " ") {
      show(Number(tr.dataset.index));
      e.preventDefault();
    } else if (Object.prototype.hasOwnProperty.call(moves, e.key)) {
      focusView(moves[e.key]);
      e.preventDefault();
    }
  });
  var pending = false;
  box.addEventListener("scroll", function () {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () { pending = false; draw(); });
  });
  Array.prototype.forEach.call(doc.querySelectorAll("table.reports th button"), function (button, c) {
    button.addEventListener("click", function () {
      if (sortColumn === c) sortDown = !sortDown; else { sortColumn = c; sortDown = false; }
      resort();
    });
  });
  // A count filters on its value alone, or shows all again, and brings the
  // reports into view: on a phone they lie far below.
  Array.prototype.forEach.call(doc.querySelectorAll("button[data-filter]"), function (button) {
    button.disabled = false;
    button.addEventListener("click", function () {
      if (button.getAttribute("aria-pressed") === "true") filterOnly(button.dataset.filter, "");
      else filterOnly(button.dataset.filter, button.dataset.value);
      reportsHeading.scrollIntoView({ block: "start" });
    });
  });
  for (var s in selects) selects[s].addEventListener("change", function () { pressed(); refilter(); });
  var timer = 0;
  search.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(refilter, total > 100000 ? 250 : 60);
  });
  doc.getElementById("f-reset").addEventListener("click", function () {
    for (var name in selects) selects[name].value = "";
    search.value = "";
    pressed();
    refilter();
  });
  // Paper gets every row that the filters leave, not the ones in view.
  window.addEventListener("beforeprint", function () { drawRange(0, count); });
  window.addEventListener("afterprint", draw);

  filters.hidden = false;
  doc.getElementById("ombrel-hint").textContent = meta.hint;
  for (var i = 0; i < total; ++i) view[i] = i;
  measureLine();
  resort();
  doc.documentElement.dataset.ready = "true";
})();
