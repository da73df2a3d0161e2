local function text(x) return string.format("%.15g", x) end
local t = ''
local r = 0.0
while r < 9000 do
    t = ''
    local i = 1.0
    while i <= 9 do
        local j = 1.0
        while j <= 9 do
            t = t .. text(i) .. '*' .. text(j) .. '=' .. text(i * j) .. ' '
            j = j + 1
        end
        t = t .. '; '
        i = i + 1
    end
    r = r + 1
end
print(t)
