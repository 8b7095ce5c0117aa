// The interactive include-graph report. Everything it shows comes from the
// JSON in #graph-data; names are only ever set as text or attribute values,
// never parsed as markup.
'use strict';

(function () {
  const SELECTED = 1;
  const DEPENDENCY = 2;
  const DEPENDENT = 4;
  // Of a column of the picture, at most this many nodes are drawn.
  const PICTURE_COLUMN_LIMIT = 40;
  // Levels with together no more nodes than this are open from the start.
  const OPEN_LEVELS_LIMIT = 400;
  // A list shows this many entries, and this many more at each "show more":
  // thousands of rows nobody reads would only make each click slow.
  const LIST_PAGE = 200;
  // A list longer than this has a filter box.
  const FILTER_FROM = 10;
  // Rows of the node list made beyond those in view, above and below.
  const OVERSCAN = 20;
  const ARROW = ' \u2192 ';
  const CYCLE_MARK = '\u21bb';
  // How far the arc of an include that does not go rightwards bulges out.
  const BACK_ARC = 40;
  const PAGE_TITLE = document.title;
  const ADDRESS_PREFIX = '#node=';
  // The tables of --cost: each list of the data and its columns.
  const COST_TABLES = [
    {key: 'files', title: 'Files by parsed lines', columns: [
      {key: 'name', title: 'file'}, {key: 'lines', title: 'lines', number: true},
      {key: 'bytes', title: 'bytes', number: true}, {key: 'translationUnits', title: 'units', number: true},
      {key: 'parsedLines', title: 'parsed lines', number: true}]},
    {key: 'includes', title: 'Includes by saving', columns: [
      {key: 'file', title: 'file'}, {key: 'line', title: 'line', number: true}, {key: 'target', title: 'includes'},
      {key: 'translationUnits', title: 'units', number: true}, {key: 'saving', title: 'saving', number: true}]},
    {key: 'hotspots', title: 'Hotspots by score', columns: [
      {key: 'name', title: 'file'}, {key: 'changes', title: 'changes', number: true},
      {key: 'rebuildLines', title: 'rebuild lines', number: true}, {key: 'score', title: 'score', number: true}]},
  ];

  function readData() {
    const element = document.getElementById('graph-data');
    const text = element ? element.textContent.trim() : '';
    return text ? JSON.parse(text) : {};
  }

  function arrayOf(value) {
    return Array.isArray(value) ? value : [];
  }

  function directoryOf(name) {
    const slash = name.lastIndexOf('/');
    return slash < 0 ? '' : name.slice(0, slash);
  }

  function baseNameOf(name) {
    return name.slice(name.lastIndexOf('/') + 1);
  }

  function compareText(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
  }

  function locationOf(file, line) {
    return Number.isInteger(line) ? file + ':' + line : file;
  }

  function shorten(text, length) {
    return text.length <= length ? text : text.slice(0, length - 1) + '\u2026';
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // The nodes (in the order of the data, which is sorted) and the include
  // edges as lists of ids both ways.
  class Graph {
    constructor(source) {
      this.names = [];
      this.nodes = [];
      this.ids = new Map();
      for (const node of arrayOf(source.nodes)) {
        if (node && typeof node.name === 'string') this.add(node.name, node);
      }
      const edges = [];
      for (const edge of arrayOf(source.edges)) {
        if (!edge || typeof edge.from !== 'string' || typeof edge.to !== 'string') continue;
        edges.push({
          from: this.add(edge.from, {}),
          to: this.add(edge.to, {}),
          file: typeof edge.file === 'string' ? edge.file : null,
          line: edge.line,
          conditional: edge.conditional === true,
        });
      }
      const count = this.names.length;
      this.outgoing = Array.from({length: count}, () => []);
      this.incoming = Array.from({length: count}, () => []);
      for (const edge of edges) {
        this.outgoing[edge.from].push(edge);
        this.incoming[edge.to].push(edge);
      }
      this.successors = this.outgoing.map((list) => distinctSorted(list.map((edge) => edge.to)));
      this.predecessors = this.incoming.map((list) => distinctSorted(list.map((edge) => edge.from)));
      this.inCycle = new Uint8Array(count);
      for (const cycle of arrayOf(source.cycles)) {
        for (const name of arrayOf(cycle && cycle.nodes)) {
          if (this.ids.has(name)) this.inCycle[this.ids.get(name)] = 1;
        }
      }
      this.dependentCounts = this.counts('dependentCount', 'dependents', this.predecessors);
      this.dependencyCounts = this.counts('dependencyCount', 'dependencies', this.successors);
    }

    add(name, node) {
      let id = this.ids.get(name);
      if (id === undefined) {
        id = this.names.length;
        this.ids.set(name, id);
        this.names.push(name);
        this.nodes.push(node);
      }
      return id;
    }

    // How many nodes each one reaches over `next`: as the data counts them,
    // else the length of its list there, else counted here.
    counts(countKey, listKey, next) {
      return Int32Array.from(this.nodes, (node, id) => {
        if (Number.isInteger(node[countKey])) return node[countKey];
        if (Array.isArray(node[listKey])) return node[listKey].length;
        return reach(this, id, next).reached.length;
      });
    }

    get size() {
      return this.names.length;
    }

    kindOf(id) {
      const kind = this.nodes[id].kind;
      return typeof kind === 'string' ? kind : '';
    }

    // The directive that stands for the include from one node to another:
    // the first by file and line, as the analysis names it.
    site(from, to) {
      let best = null;
      for (const edge of this.outgoing[from]) {
        if (edge.to !== to) continue;
        if (best === null || compareText(String(edge.file), String(best.file)) < 0 ||
            (edge.file === best.file && (edge.line || 0) < (best.line || 0))) {
          best = edge;
        }
      }
      return best;
    }

    // One shortest chain of direct includes from one node to another (to
    // itself: a shortest cycle through it) as the ids along it, or null.
    // Breadth first over the nodes in name order, as the analysis does, so
    // both give the same chain.
    shortestChain(from, to) {
      const reachedFrom = new Int32Array(this.size).fill(-1);
      const queue = [from];
      for (let at = 0; at < queue.length; ++at) {
        const node = queue[at];
        for (const next of this.successors[node]) {
          if (reachedFrom[next] >= 0) continue;
          reachedFrom[next] = node;
          if (next === to) return chainEndingAt(from, to, reachedFrom);
          queue.push(next);
        }
      }
      return null;
    }

    // The includes along a chain of ids, each with its directive.
    steps(chain) {
      const steps = [];
      for (let at = 1; at < chain.length; ++at) {
        const edge = this.site(chain[at - 1], chain[at]);
        steps.push({from: chain[at - 1], to: chain[at], file: edge ? edge.file : null, line: edge ? edge.line : null});
      }
      return steps;
    }
  }

  function chainEndingAt(from, to, reachedFrom) {
    const chain = [to];
    for (let node = reachedFrom[to]; node !== from; node = reachedFrom[node]) chain.push(node);
    chain.push(from);
    return chain.reverse();
  }

  function distinctSorted(ids) {
    return Array.from(new Set(ids)).sort((a, b) => a - b);
  }

  // Every node reachable from `start` over `next` (the start itself only
  // when a cycle leads back to it), with its distance: -1 for unreached.
  function reach(graph, start, next) {
    const distance = new Int32Array(graph.size).fill(-1);
    const queue = [start];
    let startReached = false;
    distance[start] = 0;
    for (let at = 0; at < queue.length; ++at) {
      const from = queue[at];
      for (const to of next[from]) {
        if (to === start) {
          startReached = true;
        } else if (distance[to] < 0) {
          distance[to] = distance[from] + 1;
          queue.push(to);
        }
      }
    }
    distance[start] = startReached ? 0 : -1;
    const reached = queue.slice(1);
    if (startReached) reached.push(start);
    reached.sort((a, b) => a - b);
    return {distance: distance, reached: reached, startReached: startReached};
  }

  // How well a name matches what was typed, best first: the name itself,
  // then a last part that is the text (with or without its extension), then
  // a last part that starts with it, then any other name that holds it; -1
  // for no match. External names count without their brackets.
  class SearchIndex {
    constructor(names) {
      this.whole = [];
      this.bare = [];
      this.last = [];
      this.stem = [];
      for (const name of names) {
        const whole = name.toLowerCase();
        const bare = /^<.*>$/.test(whole) ? whole.slice(1, -1) : whole;
        const last = baseNameOf(bare);
        const dot = last.lastIndexOf('.');
        this.whole.push(whole);
        this.bare.push(bare);
        this.last.push(last);
        this.stem.push(dot > 0 ? last.slice(0, dot) : last);
      }
    }

    rank(id, query) {
      if (!this.whole[id].includes(query)) return -1;
      if (this.whole[id] === query || this.bare[id] === query) return 0;
      if (this.last[id] === query || this.stem[id] === query) return 1;
      if (this.last[id].startsWith(query)) return 2;
      return 3;
    }
  }
  const RANKS = 4;

  // The list of nodes, in the chosen order, the matches of the search first
  // by how well they match. Only the rows in view (and a few more) are made:
  // the list scrolls as if all were there.
  class NodeList {
    constructor(report) {
      this.report = report;
      this.list = document.getElementById('nodes');
      this.index = new SearchIndex(report.graph.names);
      this.sorted = {};
      this.sortKey = 'name';
      this.query = '';
      this.order = [];
      this.position = new Int32Array(report.graph.size);
      this.active = -1;
      this.rows = new Map();
      this.rowHeight = 0;
      this.list.addEventListener('scroll', () => this.draw());
    }

    byKey(key) {
      if (!this.sorted[key]) {
        const graph = this.report.graph;
        const ids = Array.from({length: graph.size}, (unused, id) => id);
        const counts = key === 'dependents' ? graph.dependentCounts : graph.dependencyCounts;
        // The most counted first; the data's (name) order among equals.
        if (key !== 'name') ids.sort((a, b) => counts[b] - counts[a] || a - b);
        this.sorted[key] = ids;
      }
      return this.sorted[key];
    }

    setSort(key) {
      this.sortKey = key;
      this.update();
    }

    setQuery(text) {
      this.query = text.trim().toLowerCase();
      this.update();
    }

    update() {
      const ids = this.byKey(this.sortKey);
      if (this.query === '') {
        this.order = ids;
      } else {
        const ranked = Array.from({length: RANKS}, () => []);
        for (const id of ids) {
          const rank = this.index.rank(id, this.query);
          if (rank >= 0) ranked[rank].push(id);
        }
        this.order = [].concat(...ranked);
      }
      this.position.fill(-1);
      this.order.forEach((id, at) => {
        this.position[id] = at;
      });
      this.active = -1;
      const size = this.report.graph.size;
      document.getElementById('search-count').textContent =
          this.query === '' ? size + ' nodes' : this.order.length + ' of ' + size + ' nodes';
      this.list.scrollTop = 0;
      this.draw();
    }

    measureRow() {
      if (this.rowHeight > 0 || this.order.length === 0) return;
      const probe = this.row(this.order[0]);
      this.list.append(probe);
      this.rowHeight = probe.getBoundingClientRect().height;
      probe.remove();
      this.rows.delete(this.order[0]);
    }

    draw() {
      this.measureRow();
      const height = this.rowHeight || 20;
      const view = this.list.clientHeight || 1000;
      const first = Math.max(0, Math.floor(this.list.scrollTop / height) - OVERSCAN);
      const last = Math.min(this.order.length, Math.ceil((this.list.scrollTop + view) / height) + OVERSCAN);
      const kept = new Map();
      const shown = [];
      for (let at = first; at < last; ++at) {
        const id = this.order[at];
        const row = this.rows.get(id) || this.row(id);
        row.setAttribute('aria-selected', at === this.active ? 'true' : 'false');
        kept.set(id, row);
        shown.push(row);
      }
      this.rows = kept;
      // The rows not made are margins that the list scrolls over.
      shown.forEach((row, at) => {
        row.style.marginTop = at === 0 ? first * height + 'px' : '';
        row.style.marginBottom = at === shown.length - 1 ? (this.order.length - last) * height + 'px' : '';
      });
      // Rows that stay keep their place (and focus): only the ends change.
      const current = Array.from(this.list.children);
      if (current.length !== shown.length || current.some((row, at) => row !== shown[at])) {
        this.list.replaceChildren(...shown);
      }
    }

    row(id) {
      const graph = this.report.graph;
      const row = this.report.mark(element('li'), id);
      row.tabIndex = 0;
      row.title = graph.names[id];
      row.append(this.report.nameSpan(id, 'label'), element('span', 'counts'));
      row.lastChild.append(element('span', 'count', String(graph.dependentCounts[id])),
          element('span', 'count', String(graph.dependencyCounts[id])));
      return row;
    }

    // Brings the row at a place in the order into view.
    reveal(at) {
      if (at < 0) return;
      this.measureRow();
      const height = this.rowHeight || 20;
      const top = at * height;
      if (top < this.list.scrollTop || top + height > this.list.scrollTop + this.list.clientHeight) {
        this.list.scrollTop = top - (this.list.clientHeight - height) / 2;
      }
      this.draw();
    }

    revealNode(id) {
      this.reveal(this.position[id]);
    }

    move(step) {
      if (this.order.length === 0) return;
      this.active = Math.min(this.order.length - 1, Math.max(0, this.active + step));
      this.reveal(this.active);
    }

    chosen() {
      if (this.active >= 0) return this.order[this.active];
      return this.order.length > 0 ? this.order[0] : -1;
    }

    rowOf(id) {
      return this.rows.get(id) || null;
    }
  }

  // The button under a long list that makes LIST_PAGE more of its entries.
  function moreButton(showMore) {
    const more = element('button', 'more');
    more.type = 'button';
    more.addEventListener('click', showMore);
    return more;
  }

  // Hides `more` when no entry is left to make, else says how many are.
  function showRest(more, rest) {
    more.hidden = rest <= 0;
    more.textContent = 'show ' + Math.min(rest, LIST_PAGE) + ' more of ' + rest;
  }

  // A list of entries with its count, a filter box when it is long, and
  // only its first entries made until more are asked for.
  function listBox(listId, title, entries, itemOf, textOf) {
    const box = element('details', 'list-box');
    box.open = true;
    const summary = element('summary');
    const list = element('ul');
    list.id = listId;
    let matching = entries;
    let limit = LIST_PAGE;
    const draw = () => {
      const filtered = matching !== entries;
      summary.textContent = title + ' (' + (filtered ? matching.length + ' of ' : '') + entries.length + ')';
      list.replaceChildren(...matching.slice(0, limit).map(itemOf));
      showRest(more, matching.length - limit);
    };
    const more = moreButton(() => {
      limit += LIST_PAGE;
      draw();
    });
    box.append(summary);
    if (entries.length > FILTER_FROM) {
      const filter = element('input', 'list-filter');
      filter.type = 'search';
      filter.placeholder = 'Filter these ' + entries.length;
      filter.setAttribute('aria-label', 'Filter ' + title);
      filter.addEventListener('input', () => {
        const query = filter.value.trim().toLowerCase();
        matching = query === '' ? entries : entries.filter((entry) => textOf(entry).includes(query));
        limit = LIST_PAGE;
        draw();
      });
      box.append(filter);
    }
    box.append(list, more);
    draw();
    return box;
  }

  // The view: every element that shows a node is made by mark, which gives
  // it data-node, the node's current data-state and keyboard focus.
  class Report {
    constructor(data) {
      this.data = data;
      this.graph = new Graph(data.graph || {});
      this.state = new Uint8Array(this.graph.size);
      this.selected = -1;
      this.lowerNames = this.graph.names.map((name) => name.toLowerCase());
      this.nodeList = new NodeList(this);
    }

    stateText(id) {
      const bits = this.state[id];
      const words = [];
      if (bits & SELECTED) words.push('selected');
      if (bits & DEPENDENCY) words.push('dependency');
      if (bits & DEPENDENT) words.push('dependent');
      return words.join(' ');
    }

    applyState(shown) {
      const bits = this.state[shown.nodeId];
      if (shown.shownState === bits) return;
      shown.shownState = bits;
      if (bits) {
        shown.setAttribute('data-state', this.stateText(shown.nodeId));
      } else {
        shown.removeAttribute('data-state');
      }
    }

    mark(shown, id) {
      shown.setAttribute('data-node', this.graph.names[id]);
      shown.setAttribute('tabindex', '0');
      shown.nodeId = id;
      shown.shownState = 0;
      this.applyState(shown);
      return shown;
    }

    kindClasses(id) {
      const kind = this.graph.kindOf(id);
      return (kind ? ' kind-' + kind : '') + (this.graph.inCycle[id] ? ' in-cycle' : '');
    }

    nameSpan(id, className) {
      return element('span', className + this.kindClasses(id), this.graph.names[id]);
    }

    nodeElement(id) {
      return this.mark(this.nameSpan(id, 'name'), id);
    }

    nodeItem(id) {
      const item = element('li');
      item.append(this.nodeElement(id));
      return item;
    }

    // A name as the data gives it: a node's element when it is one, else text.
    nameOrText(name) {
      const id = typeof name === 'string' ? this.graph.ids.get(name) : undefined;
      return id === undefined ? element('span', 'name', String(name)) : this.nodeElement(id);
    }

    // One include of a chain as analyze prints it, FILE:LINE: includes TARGET;
    // the location stands for the including node.
    stepItem(step) {
      const item = element('li');
      item.setAttribute('data-step', '');
      if (step.file === null) {
        item.append(this.nodeElement(step.from));
      } else {
        const location = this.mark(element('span', 'location', locationOf(step.file, step.line)), step.from);
        location.title = this.graph.names[step.from];
        item.append(location);
      }
      item.append(': includes ', this.nodeElement(step.to));
      return item;
    }

    stepList(className, steps) {
      const list = element('ol', className);
      for (const step of steps) list.append(this.stepItem(step));
      return list;
    }

    render() {
      this.renderOrigin();
      this.renderSummary();
      this.nodeList.update();
      this.renderCycles();
      this.renderLevels();
      this.renderRecords(document.getElementById('violations'), this.data.graph && this.data.graph.violations,
          'No rule is broken.');
      this.renderProblems();
      this.renderCost();
      this.listen();
      this.followAddress();
    }

    renderOrigin() {
      const graph = this.data.graph || {};
      const parts = [];
      if (typeof graph.root === 'string') parts.push(graph.root);
      if (typeof graph.directory === 'string') parts.push(graph.directory);
      if (typeof graph.granularity === 'string') parts.push('granularity: ' + graph.granularity);
      document.getElementById('origin').textContent = parts.join(' \u00b7 ');
    }

    renderSummary() {
      const labels = {
        nodes: 'Nodes',
        edges: 'Edges',
        external: 'External names',
        cycles: 'Cycles',
        levels: 'Levels',
        violations: 'Rule violations',
        missing: 'Missing includes',
        unresolved: 'Unresolved includes',
      };
      const summary = this.data.summary || {};
      const known = Object.keys(labels).filter((key) => key in summary);
      const list = document.getElementById('summary');
      for (const key of known.concat(Object.keys(summary).filter((key) => !(key in labels)))) {
        const item = element('div');
        item.id = 'summary-' + key;
        item.append(element('dt', '', labels[key] || key), element('dd', '', String(summary[key])));
        list.append(item);
      }
    }

    renderCycles() {
      const list = document.getElementById('cycles');
      const cycles = arrayOf(this.data.graph && this.data.graph.cycles);
      if (cycles.length === 0) list.append(element('li', 'note', 'No cycle.'));
      cycles.forEach((cycle, number) => {
        const item = element('li', 'cycle');
        item.setAttribute('data-cycle', String(number + 1));
        const members = arrayOf(cycle && cycle.nodes);
        item.append(element('span', 'note', members.length + (members.length === 1 ? ' node: ' : ' nodes: ')));
        const holder = element('span', 'members');
        members.forEach((name, index) => {
          if (index > 0) holder.append(' ');
          holder.append(this.nameOrText(name));
        });
        item.append(holder, element('p', 'note', 'shortest cycle, the lines to cut:'));
        const chain = arrayOf(cycle && cycle.shortestCycle).map((name) => this.graph.ids.get(name));
        if (chain.every((id) => id !== undefined)) item.append(this.stepList('shortest-cycle', this.graph.steps(chain)));
        list.append(item);
      });
    }

    renderLevels() {
      const byLevel = new Map();
      for (let id = 0; id < this.graph.size; ++id) {
        const level = this.graph.nodes[id].level;
        const key = Number.isInteger(level) ? level : null;
        if (!byLevel.has(key)) byLevel.set(key, []);
        byLevel.get(key).push(id);
      }
      const keys = Array.from(byLevel.keys()).sort((a, b) => (a === null) - (b === null) || a - b);
      const holder = document.getElementById('levels');
      const openAll = this.graph.size <= OPEN_LEVELS_LIMIT;
      for (const key of keys) {
        const ids = byLevel.get(key);
        const details = element('details', 'level');
        details.dataset.level = key === null ? '' : String(key);
        const title = key === null ? 'No level' : 'Level ' + key;
        details.append(element('summary', '', title + ' (' + ids.length + ')'));
        // A level's list is made when it is first opened.
        const fill = () => {
          if (details.childElementCount > 1) return;
          const box = listBox('', title, ids, (id) => this.nodeItem(id), (id) => this.lowerNames[id]);
          // The level's own summary already names it.
          box.querySelector('summary').remove();
          details.append(...box.childNodes);
        };
        details.addEventListener('toggle', () => {
          if (details.open) fill();
        });
        if (openAll) {
          details.open = true;
          fill();
        }
        holder.append(details);
      }
    }

    renderProblems() {
      const graph = this.data.graph || {};
      this.renderRecords(document.getElementById('missing'), graph.missing, 'Nothing is missing.');
      this.renderRecords(document.getElementById('unresolved'), graph.unresolved, 'No include is unresolved.');
    }

    // With --cost: the build's units and lines, and a table of each list,
    // sorted by any column at a click on its heading.
    renderCost() {
      const cost = this.data.graph && this.data.graph.cost;
      if (!cost || typeof cost !== 'object') return;
      document.getElementById('cost-section').hidden = false;
      const summary = document.getElementById('cost-summary');
      for (const [key, label] of [['translationUnits', 'Translation units'], ['totalLines', 'Total lines']]) {
        const item = element('div');
        item.id = 'cost-' + key;
        item.append(element('dt', '', label), element('dd', '', String(cost[key])));
        summary.append(item);
      }
      const holder = document.getElementById('cost-tables');
      for (const table of COST_TABLES) {
        if (Array.isArray(cost[table.key])) holder.append(this.costTable(table, cost[table.key]));
      }
    }

    costTable(table, rows) {
      const box = element('details', 'list-box cost-box');
      box.open = true;
      box.id = 'cost-' + table.key;
      box.append(element('summary', '', table.title + ' (' + rows.length + ')'));
      const grid = element('table', 'cost-table');
      const head = element('tr');
      const body = element('tbody');
      let order = rows;
      let limit = LIST_PAGE;
      const draw = () => {
        body.replaceChildren(...order.slice(0, limit).map((row) => this.costRow(table, row)));
        showRest(more, order.length - limit);
      };
      const more = moreButton(() => {
        limit += LIST_PAGE;
        draw();
      });
      for (const column of table.columns) {
        const heading = element('th', column.number ? 'figure' : '');
        const button = element('button', 'sort-column', column.title);
        button.type = 'button';
        button.dataset.column = column.key;
        heading.append(button);
        // Figures largest first, names in byte order; a second click turns the order round.
        button.addEventListener('click', () => {
          const first = column.number ? 'descending' : 'ascending';
          const other = first === 'ascending' ? 'descending' : 'ascending';
          const now = heading.getAttribute('aria-sort') === first ? other : first;
          for (const each of head.children) each.removeAttribute('aria-sort');
          heading.setAttribute('aria-sort', now);
          const sign = now === 'ascending' ? 1 : -1;
          const value = (row) => (column.number ? Number(row[column.key]) || 0 : String(row[column.key]));
          order = rows.slice().sort((a, b) => {
            const x = value(a);
            const y = value(b);
            return sign * (column.number ? x - y : compareText(x, y));
          });
          limit = LIST_PAGE;
          draw();
        });
        head.append(heading);
      }
      const top = element('thead');
      top.append(head);
      grid.append(top, body);
      box.append(grid, more);
      draw();
      return box;
    }

    costRow(table, row) {
      const line = element('tr');
      for (const column of table.columns) {
        const cell = element('td', column.number ? 'figure' : '');
        const value = row[column.key];
        if (column.number) cell.textContent = String(value);
        else cell.append(this.nameOrText(String(value)));
        line.append(cell);
      }
      return line;
    }

    // Records of any of the shapes the data uses: a list of objects (with
    // file and line where they have them) or of names, or an object that maps
    // a name to names.
    renderRecords(list, records, emptyText) {
      let entries = [];
      if (Array.isArray(records)) {
        entries = records.map((record) => [null, record]);
      } else if (records && typeof records === 'object') {
        entries = Object.keys(records).map((key) => [key, records[key]]);
      }
      if (entries.length === 0) list.append(element('li', 'note', emptyText));
      for (const [key, record] of entries) {
        const item = element('li');
        if (key !== null) item.append(this.nameOrText(key), ': ');
        this.appendRecord(item, record);
        list.append(item);
      }
    }

    appendRecord(parent, record) {
      if (Array.isArray(record)) {
        const chain = element('span', 'chain');
        record.forEach((step, index) => {
          if (index > 0 && typeof step === 'string') chain.append(ARROW);
          if (index > 0 && typeof step !== 'string') chain.append(element('br'));
          this.appendRecord(chain, step);
        });
        parent.append(chain);
      } else if (record && typeof record === 'object') {
        if (typeof record.file === 'string') {
          parent.append(element('span', 'location', locationOf(record.file, record.line) + ': '));
        }
        const rest = Object.keys(record).filter((key) => key !== 'file' && key !== 'line');
        rest.forEach((key, index) => {
          if (index > 0) parent.append(' ');
          const value = record[key];
          if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') {
            parent.append(element('span', 'note', key + ' '));
            parent.append(typeof value === 'string' ? this.nameOrText(value) : String(value));
          } else {
            parent.append(element('span', 'note', key + ': '));
            this.appendRecord(parent, value);
          }
        });
      } else if (record !== undefined && record !== null) {
        parent.append(typeof record === 'string' ? this.nameOrText(record) : String(record));
      }
    }

    listen() {
      document.addEventListener('click', (event) => {
        const target = event.target instanceof Element ? event.target : null;
        if (!target) return;
        const why = target.closest('[data-why]');
        if (why && why.whyFrom !== undefined) {
          this.showWhy(why.whyFrom, why.whyTo);
          return;
        }
        if (target.closest('#why-close')) {
          this.closeWhy();
          return;
        }
        const shown = target.closest('[data-node]');
        if (shown && shown.nodeId !== undefined) this.select(shown.nodeId);
      });
      document.addEventListener('keydown', (event) => {
        const target = event.target;
        if (event.key === 'Enter' && target instanceof Element && target.nodeId !== undefined) {
          event.preventDefault();
          this.select(target.nodeId);
        }
      });
      const search = document.getElementById('search');
      search.addEventListener('input', () => this.nodeList.setQuery(search.value));
      search.addEventListener('keydown', (event) => {
        if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
          event.preventDefault();
          this.nodeList.move(event.key === 'ArrowDown' ? 1 : -1);
        } else if (event.key === 'Enter') {
          const id = this.nodeList.chosen();
          if (id >= 0) this.select(id);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          search.value = '';
          this.nodeList.setQuery('');
        }
      });
      const sort = document.getElementById('sort');
      sort.addEventListener('change', () => this.nodeList.setSort(sort.value));
      document.getElementById('depth').addEventListener('change', () => {
        if (this.selected >= 0) this.renderPicture();
      });
      window.addEventListener('hashchange', () => this.followAddress());
    }

    // The node the address names (#node=NAME), -1 for none.
    addressedNode() {
      const hash = window.location.hash;
      if (!hash.startsWith(ADDRESS_PREFIX)) return -1;
      try {
        const id = this.graph.ids.get(decodeURIComponent(hash.slice(ADDRESS_PREFIX.length)));
        return id === undefined ? -1 : id;
      } catch (malformed) {
        return -1;
      }
    }

    followAddress() {
      const id = this.addressedNode();
      if (id === this.selected) return;
      if (id >= 0) {
        this.select(id);
      } else {
        this.unselect();
      }
    }

    // The selection goes into the address, so that Back returns to the one
    // before and a link opens on it.
    remember(id) {
      const hash = ADDRESS_PREFIX + encodeURIComponent(this.graph.names[id]);
      if (window.location.hash !== hash) window.location.hash = hash;
      document.title = this.graph.names[id] + ' \u00b7 ' + PAGE_TITLE;
    }

    select(id) {
      const graph = this.graph;
      const focused = document.activeElement;
      const focusInList = focused instanceof Element && focused.closest('#nodes') !== null;
      this.selected = id;
      this.dependencies = reach(graph, id, graph.successors);
      this.dependents = reach(graph, id, graph.predecessors);
      this.state.fill(0);
      for (const reached of this.dependencies.reached) this.state[reached] |= DEPENDENCY;
      for (const reached of this.dependents.reached) this.state[reached] |= DEPENDENT;
      this.state[id] |= SELECTED;
      this.remember(id);
      this.renderSelection();
      this.renderPicture();
      this.nodeList.revealNode(id);
      this.applyStates();
      this.keepFocus(focused, focusInList);
      document.getElementById('selection').firstChild.scrollIntoView({block: 'nearest'});
    }

    unselect() {
      this.selected = -1;
      this.state.fill(0);
      document.title = PAGE_TITLE;
      const hint = element('p', 'hint', 'Click a node, or search for one and press Enter.');
      document.getElementById('selection').replaceChildren(hint);
      document.getElementById('picture-controls').hidden = true;
      document.getElementById('picture').replaceChildren();
      this.applyStates();
    }

    applyStates() {
      for (const shown of document.querySelectorAll('[data-node]')) this.applyState(shown);
    }

    // A name chosen by keyboard that the new selection replaced hands its
    // focus on: to the same row of the node list, else to the new heading.
    keepFocus(focused, focusInList) {
      if (!(focused instanceof Element) || focused.isConnected || focused.nodeId === undefined) return;
      const row = focusInList ? this.nodeList.rowOf(focused.nodeId) : null;
      const next = row || document.querySelector('#selection h3 [data-node]');
      if (next) next.focus({preventScroll: true});
    }

    renderSelection() {
      const graph = this.graph;
      const id = this.selected;
      const node = graph.nodes[id];
      const holder = document.getElementById('selection');
      holder.replaceChildren();
      const heading = element('h3');
      heading.append(this.nodeElement(id));
      holder.append(heading);
      const facts = [];
      if (graph.kindOf(id)) facts.push(graph.kindOf(id));
      if (Number.isInteger(node.level)) facts.push('level ' + node.level);
      if (graph.inCycle[id]) facts.push('in a cycle');
      facts.push(graph.successors[id].length + ' direct includes', graph.predecessors[id].length + ' included by');
      holder.append(element('p', 'facts', facts.join(' \u00b7 ')));
      const files = arrayOf(node.files);
      if (files.length > 0) holder.append(element('p', 'facts location', 'files: ' + files.join(', ')));

      const lists = element('div', 'lists');
      lists.append(
          this.edgeList('selection-includes', 'Includes directly', graph.outgoing[id], (edge) => edge.to),
          this.reachList('selection-dependencies', 'Includes, directly or not', this.dependencies.reached,
              (other) => [id, other]),
          this.edgeList('selection-included-by', 'Included directly by', graph.incoming[id], (edge) => edge.from),
          this.reachList('selection-dependents', 'Included by, directly or not', this.dependents.reached,
              (other) => [other, id]));
      holder.append(lists);
    }

    edgeList(listId, title, edges, otherEnd) {
      const ordered = edges.slice().sort((a, b) => otherEnd(a) - otherEnd(b) ||
          compareText(String(a.file), String(b.file)) || (a.line || 0) - (b.line || 0));
      const itemOf = (edge) => {
        const item = element('li');
        item.append(this.nodeElement(otherEnd(edge)));
        if (edge.file !== null) item.append(' ', element('span', 'location', locationOf(edge.file, edge.line)));
        if (edge.conditional) item.append(' ', element('span', 'note', '(conditional)'));
        return item;
      };
      const textOf = (edge) => this.lowerNames[otherEnd(edge)] + ' ' +
          (edge.file === null ? '' : locationOf(edge.file, edge.line).toLowerCase());
      return listBox(listId, title, ordered, itemOf, textOf);
    }

    // The nodes reached one way, each with a control that shows why: the
    // chain that `ends` gives for it.
    reachList(listId, title, ids, ends) {
      const itemOf = (id) => {
        const item = this.nodeItem(id);
        const why = element('button', 'why', 'why?');
        why.type = 'button';
        why.setAttribute('data-why', this.graph.names[id]);
        [why.whyFrom, why.whyTo] = ends(id);
        why.title = 'The shortest chain of includes from ' + this.graph.names[why.whyFrom] + ' to ' +
            this.graph.names[why.whyTo];
        item.append(' ', why);
        return item;
      };
      return listBox(listId, title, ids, itemOf, (id) => this.lowerNames[id]);
    }

    showWhy(from, to) {
      const panel = document.getElementById('why');
      const heading = element('h3', '', 'Why ');
      heading.append(this.nodeElement(from), ' includes ', this.nodeElement(to));
      const close = element('button', '', 'close');
      close.type = 'button';
      close.id = 'why-close';
      heading.append(' ', close);
      panel.replaceChildren(heading);
      const chain = this.graph.shortestChain(from, to);
      if (chain === null) {
        panel.append(element('p', 'note', 'No chain of includes leads there.'));
      } else {
        panel.append(this.stepList('why-steps', this.graph.steps(chain)));
      }
      panel.hidden = false;
      panel.scrollIntoView({block: 'nearest'});
    }

    closeWhy() {
      const panel = document.getElementById('why');
      panel.hidden = true;
      panel.replaceChildren();
    }

    // The picture: the selected node in the middle, what includes it to the
    // left and what it includes to the right, one column per include step
    // up to the chosen depth, each column grouped by directory. Only these
    // nodes are laid out, whatever the size of the graph.
    renderPicture() {
      const depth = Number(document.getElementById('depth').value) || 1;
      document.getElementById('picture-controls').hidden = false;
      const columns = this.pictureColumns(depth);
      const layout = layoutColumns(columns, (id) => this.graph.names[id], (id) => this.groupOf(id),
          (id) => this.labelOf(id));
      const picture = document.getElementById('picture');
      picture.replaceChildren(this.drawPicture(layout));
      // The selected node in the middle of the view, however wide the picture.
      const box = layout.boxes.get(this.selected);
      picture.scrollLeft = box.x + box.width / 2 - picture.clientWidth / 2;
      picture.scrollTop = box.y + box.height / 2 - picture.clientHeight / 2;
    }

    pictureColumns(depth) {
      const columns = new Map([[0, [this.selected]]]);
      const place = (id, column) => {
        if (!columns.has(column)) columns.set(column, []);
        columns.get(column).push(id);
      };
      for (let id = 0; id < this.graph.size; ++id) {
        if (id === this.selected) continue;
        const forward = this.dependencies.distance[id];
        const backward = this.dependents.distance[id];
        if (forward > 0 && forward <= depth) {
          place(id, forward);
        } else if (backward > 0 && backward <= depth) {
          place(id, -backward);
        }
      }
      return Array.from(columns.keys()).sort((a, b) => a - b).map((key) => columns.get(key));
    }

    groupOf(id) {
      if (this.graph.kindOf(id) === 'external') return '(external)';
      const directory = directoryOf(this.graph.names[id]);
      return directory ? directory + '/' : '(top level)';
    }

    // A box's text: the name within its folder's group; an external name,
    // whose group says nothing of it, whole.
    labelOf(id) {
      const name = this.graph.names[id];
      const label = this.graph.kindOf(id) === 'external' ? name : baseNameOf(name) || name;
      return this.graph.inCycle[id] ? label + ' ' + CYCLE_MARK : label;
    }

    drawPicture(layout) {
      const svgNs = 'http://www.w3.org/2000/svg';
      const make = (tag, attributes) => {
        const made = document.createElementNS(svgNs, tag);
        for (const key of Object.keys(attributes)) made.setAttribute(key, attributes[key]);
        return made;
      };
      const svg = make('svg', {width: layout.width, height: layout.height, role: 'img'});
      svg.append(make('title', {}));
      svg.firstChild.textContent = 'The neighbourhood of ' + this.graph.names[this.selected];
      for (const group of layout.groups) {
        svg.append(make('rect', {class: 'group', x: group.x, y: group.y, width: group.width, height: group.height,
          rx: 4}));
        const label = make('text', {'class': 'group-label', 'x': group.x + 4, 'y': group.y + 12});
        label.textContent = shorten(group.name, Math.floor((group.width - 8) / 6.2));
        svg.append(label);
      }
      for (const [from, box] of layout.boxes) {
        for (const to of this.graph.successors[from]) {
          const target = layout.boxes.get(to);
          if (target) svg.append(make('path', edgePath(box, target)));
        }
      }
      for (const [id, box] of layout.boxes) {
        const shown = this.mark(make('g', {'class': 'picture-node' + this.kindClasses(id),
          'transform': 'translate(' + box.x + ',' + box.y + ')', 'role': 'button'}), id);
        const title = make('title', {});
        title.textContent = this.graph.names[id];
        const text = make('text', {x: 5, y: box.height - 6});
        const label = this.labelOf(id);
        if (this.graph.inCycle[id]) {
          text.textContent = label.slice(0, -CYCLE_MARK.length);
          const mark = make('tspan', {class: 'cycle-mark'});
          mark.textContent = CYCLE_MARK;
          text.append(mark);
        } else {
          text.textContent = label;
        }
        shown.append(title, make('rect', {width: box.width, height: box.height, rx: 3}), text);
        svg.append(shown);
      }
      for (const more of layout.more) {
        const note = make('text', {'class': 'more', 'x': more.x, 'y': more.y});
        note.textContent = '+' + more.count + ' more (see the lists)';
        svg.append(note);
      }
      return svg;
    }
  }

  // The width of a text in the picture's node font.
  const measureLabel = (() => {
    const context = document.createElement('canvas').getContext('2d');
    const widths = new Map();
    return (text) => {
      if (!widths.has(text)) {
        if (context.font !== PICTURE_FONT) context.font = PICTURE_FONT;
        widths.set(text, context.measureText(text).width);
      }
      return widths.get(text);
    };
  })();
  const PICTURE_FONT = '11px ui-monospace, "Cascadia Mono", Consolas, monospace';

  // A simple layered layout: columns side by side, each as wide as its
  // longest label, in each the nodes sorted by group (directory) then name
  // and stacked, each group in a box.
  function layoutColumns(columns, nameOf, groupOf, labelOf) {
    const MIN_NODE_WIDTH = 120;
    const LABEL_PADDING = 12;
    const NODE_HEIGHT = 20;
    const NODE_GAP = 4;
    const GROUP_HEADER = 16;
    const GROUP_GAP = 10;
    const COLUMN_GAP = 90;
    const MARGIN = 10;
    const boxes = new Map();
    const groups = [];
    const more = [];
    let height = 0;
    let x = MARGIN;
    for (const ids of columns) {
      const ordered = ids.slice().sort((a, b) => compareText(groupOf(a), groupOf(b)) || compareText(nameOf(a),
          nameOf(b)));
      const drawn = ordered.slice(0, PICTURE_COLUMN_LIMIT);
      const nodeWidth = Math.ceil(Math.max(MIN_NODE_WIDTH, ...drawn.map((id) => measureLabel(labelOf(id)) +
          LABEL_PADDING)));
      let y = MARGIN;
      let group = null;
      for (const id of drawn) {
        if (group === null || group.name !== groupOf(id)) {
          if (group !== null) y += GROUP_GAP;
          group = {name: groupOf(id), x: x, y: y, width: nodeWidth + 12, height: GROUP_HEADER};
          groups.push(group);
          y += GROUP_HEADER;
        }
        boxes.set(id, {x: x + 6, y: y, width: nodeWidth, height: NODE_HEIGHT});
        y += NODE_HEIGHT + NODE_GAP;
        group.height = y - group.y;
      }
      if (ordered.length > drawn.length) {
        y += 14;
        more.push({x: x + 6, y: y, count: ordered.length - drawn.length});
      }
      height = Math.max(height, y + MARGIN);
      x += nodeWidth + 12 + COLUMN_GAP;
    }
    // Room on the right for the arcs of includes within the last column.
    const width = x - COLUMN_GAP + MARGIN + BACK_ARC;
    return {boxes: boxes, groups: groups, more: more, width: width, height: height};
  }

  // An include left to right as a curve; one that goes back (a cycle) or
  // stays in its column as a dashed arc on the right.
  function edgePath(from, to) {
    const fromY = from.y + from.height / 2;
    const toY = to.y + to.height / 2;
    if (to.x > from.x) {
      const startX = from.x + from.width;
      const middle = (startX + to.x) / 2;
      return {'class': 'edge', 'marker-end': 'url(#arrow)',
        'd': 'M' + startX + ',' + fromY + ' C' + middle + ',' + fromY + ' ' + middle + ',' + toY + ' ' + to.x + ',' +
            toY};
    }
    const startX = from.x + from.width;
    const endX = to.x + to.width;
    const bend = Math.max(startX, endX) + BACK_ARC;
    return {'class': 'edge back', 'marker-end': 'url(#back-arrow)',
      'd': 'M' + startX + ',' + fromY + ' C' + bend + ',' + fromY + ' ' + bend + ',' + toY + ' ' + endX + ',' + toY};
  }

  const report = new Report(readData());
  report.render();
  // Tests and users' scripts can ask for a node by name, and why one
  // includes another.
  window.includeGraphReport = {
    select: (name) => {
      const id = report.graph.ids.get(name);
      if (id !== undefined) report.select(id);
      return id !== undefined;
    },
    why: (from, to) => {
      const graph = report.graph;
      const ends = [graph.ids.get(from), graph.ids.get(to)];
      if (ends.includes(undefined)) return null;
      const chain = graph.shortestChain(ends[0], ends[1]);
      return chain === null ? null : graph.steps(chain).map((step) => ({
        from: graph.names[step.from], to: graph.names[step.to], file: step.file, line: step.line,
      }));
    },
  };
  document.documentElement.dataset.ready = 'true';
})();
