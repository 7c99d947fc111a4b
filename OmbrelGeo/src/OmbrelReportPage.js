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
      (f.text === "" || r[TEXT].toLowerCase().indexOf(f.text) >= 0);
  }
  function refilter() {
    var f = {
      severity: selects.severity.value, status: selects.status.value, "class": selects["class"].value,
      pathology: selects.pathology.value, text: search.value.trim().toLowerCase()
    };
    var all = f.severity === "" && f.status === "" && f["class"] === "" && f.pathology === "" && f.text === "";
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
